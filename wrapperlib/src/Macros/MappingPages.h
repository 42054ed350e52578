#pragma once

#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Vellmar::WrapperLib {

// The destination lists of a mapping family's pages, read-only once read.
// Lists equal to ones another family or manager of the process already holds
// share that copy: a block's repetitions read the same lists, and so does
// every instance (the product's eight macro families each read the same 1845
// destinations, most of a megabyte). Copying a value copies a reference. Any
// thread; the lists never change.
class MappingPages
{
public:
    MappingPages() = default;
    // Takes the lists, or shares an equal set held in the process instead.
    // Allocates; locks the process's pool.
    explicit MappingPages(std::vector<ParamMappingDestList> lists);

    size_t size() const { return lists ? lists->size() : 0; }
    bool empty() const { return size() == 0; }
    // Page index below size().
    const ParamMappingDestList& operator[](size_t page) const { return (*lists)[page]; }
    std::vector<ParamMappingDestList>::const_iterator begin() const { return All().begin(); }
    std::vector<ParamMappingDestList>::const_iterator end() const { return All().end(); }

    // True when both refer to the same copy of their lists.
    bool SharesListsWith(const MappingPages& other) const { return lists == other.lists; }

private:
    const std::vector<ParamMappingDestList>& All() const;

    std::shared_ptr<const std::vector<ParamMappingDestList>> lists;
};

} // namespace Vellmar::WrapperLib
