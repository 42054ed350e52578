#include "aaxsdk/AAX_CParameter.h"

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID id) const
{
    if (id == nullptr)
        return nullptr;
    for (const auto& parameter : parameters)
        if (parameter->Identifier() == id)
            return parameter.get();
    return nullptr;
}
