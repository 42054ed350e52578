#pragma once

// Parameters of an AAX instance: a value with its taper (normalized to real)
// and display (real to text) delegates, and the manager that owns them.

#include "aaxsdk/AAX.h"
#include "basictools/text/CNumberText.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

template <typename T>
class AAX_ITaperDelegate
{
public:
    virtual ~AAX_ITaperDelegate() = default;
    virtual T NormalizedToReal(double normalized) const = 0;
    virtual double RealToNormalized(T real) const = 0;
};

template <typename T>
class AAX_CLinearTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
    AAX_CLinearTaperDelegate(T minimum, T maximum) : minimum(minimum), maximum(maximum) {}
    T NormalizedToReal(double normalized) const override
    {
        return static_cast<T>(minimum + (maximum - minimum) * normalized);
    }
    double RealToNormalized(T real) const override
    {
        return maximum == minimum ? 0.0 : (static_cast<double>(real) - minimum) / (static_cast<double>(maximum) - minimum);
    }

private:
    T minimum;
    T maximum;
};

template <typename T>
class AAX_CBinaryTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
    T NormalizedToReal(double normalized) const override { return normalized >= 0.5; }
    double RealToNormalized(T real) const override { return real ? 1.0 : 0.0; }
};

template <typename T>
class AAX_IDisplayDelegate
{
public:
    virtual ~AAX_IDisplayDelegate() = default;
    virtual std::string ValueToString(T value) const = 0;
};

template <typename T>
class AAX_CNumberDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
    AAX_CNumberDisplayDelegate(int precision, int spaceAfter) : precision(precision), spaceAfter(spaceAfter) {}
    std::string ValueToString(T value) const override;

private:
    int precision;
    int spaceAfter;
};

template <typename T>
class AAX_CBinaryDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
    AAX_CBinaryDisplayDelegate(std::string falseText, std::string trueText)
        : falseText(std::move(falseText)), trueText(std::move(trueText))
    {
    }
    std::string ValueToString(T value) const override { return value ? trueText : falseText; }

private:
    std::string falseText;
    std::string trueText;
};

class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() = default;
    virtual const std::string& Identifier() const = 0;
    virtual const std::string& Name() const = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual bool Automatable() const = 0;
    virtual double GetNormalizedValue() const = 0;
    // Clamped to 0..1.
    virtual void SetNormalizedValue(double value) = 0;
    virtual double GetNormalizedDefaultValue() const = 0;
    virtual int32_t GetNumberOfSteps() const = 0;
    virtual void SetNumberOfSteps(int32_t steps) = 0;
    virtual int32_t GetType() const = 0;
    virtual void SetType(int32_t type) = 0;
    virtual std::string GetValueString() const = 0;
};

template <typename T>
class AAX_CParameter : public AAX_IParameter
{
public:
    AAX_CParameter(std::string identifier, std::string name, T defaultValue, const AAX_ITaperDelegate<T>& taper,
                   const AAX_IDisplayDelegate<T>& display, bool automatable);

    const std::string& Identifier() const override { return identifier; }
    const std::string& Name() const override { return name; }
    void SetName(const std::string& newName) override { name = newName; }
    bool Automatable() const override { return automatable; }
    double GetNormalizedValue() const override { return normalized.load(); }
    void SetNormalizedValue(double value) override { normalized.store(value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value)); }
    double GetNormalizedDefaultValue() const override { return normalizedDefault; }
    int32_t GetNumberOfSteps() const override { return steps; }
    void SetNumberOfSteps(int32_t count) override { steps = count; }
    int32_t GetType() const override { return type; }
    void SetType(int32_t kind) override { type = kind; }
    std::string GetValueString() const override { return display->ValueToString(taper->NormalizedToReal(normalized.load())); }
    T GetValue() const { return taper->NormalizedToReal(normalized.load()); }

private:
    std::string identifier;
    std::string name;
    std::unique_ptr<AAX_ITaperDelegate<T>> taper;
    std::unique_ptr<AAX_IDisplayDelegate<T>> display;
    bool automatable;
    // The host's threads and the plug-in's message thread set it.
    std::atomic<double> normalized{0.0};
    double normalizedDefault;
    int32_t steps = 128;
    int32_t type = AAX_eParameterType_Continuous;
};

// Owns the instance's parameters, in the order they were added.
class AAX_CParameterManager
{
public:
    void AddParameter(std::unique_ptr<AAX_IParameter> parameter) { parameters.push_back(std::move(parameter)); }
    int32_t NumParameters() const { return static_cast<int32_t>(parameters.size()); }
    AAX_IParameter* GetParameter(int32_t index) const
    {
        return index >= 0 && index < NumParameters() ? parameters[static_cast<size_t>(index)].get() : nullptr;
    }
    AAX_IParameter* GetParameterByID(AAX_CParamID id) const;

private:
    std::vector<std::unique_ptr<AAX_IParameter>> parameters;
};

// ---- templates ----

template <typename T>
AAX_CParameter<T>::AAX_CParameter(std::string identifier, std::string name, T defaultValue,
                                  const AAX_ITaperDelegate<T>& taperDelegate,
                                  const AAX_IDisplayDelegate<T>& displayDelegate, bool automatable)
    : identifier(std::move(identifier)), name(std::move(name)), automatable(automatable)
{
    if (auto linear = dynamic_cast<const AAX_CLinearTaperDelegate<T>*>(&taperDelegate))
        taper = std::make_unique<AAX_CLinearTaperDelegate<T>>(*linear);
    else
        taper = std::make_unique<AAX_CBinaryTaperDelegate<T>>();
    if (auto number = dynamic_cast<const AAX_CNumberDisplayDelegate<T>*>(&displayDelegate))
        display = std::make_unique<AAX_CNumberDisplayDelegate<T>>(*number);
    else if (auto binary = dynamic_cast<const AAX_CBinaryDisplayDelegate<T>*>(&displayDelegate))
        display = std::make_unique<AAX_CBinaryDisplayDelegate<T>>(*binary);
    else
        display = std::make_unique<AAX_CNumberDisplayDelegate<T>>(2, 0);
    normalizedDefault = taper->RealToNormalized(defaultValue);
    normalized.store(normalizedDefault);
}

template <typename T>
std::string AAX_CNumberDisplayDelegate<T>::ValueToString(T value) const
{
    std::string shown = Vellmar::FormatFixedC(static_cast<double>(value), precision);
    for (int i = 0; i < spaceAfter; ++i)
        shown.push_back(' ');
    return shown;
}
