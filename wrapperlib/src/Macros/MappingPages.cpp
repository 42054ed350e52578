#include "wrapperlib/src/Macros/MappingPages.h"

#include <algorithm>
#include <mutex>

namespace Vellmar::WrapperLib {

namespace {

using PageLists = std::vector<ParamMappingDestList>;

// The lists every living MappingPages of the process refers to; entries whose
// lists are gone are dropped at the next search.
struct SharedPageListsPool
{
    std::mutex mutex;
    std::vector<std::weak_ptr<const PageLists>> held;
};

SharedPageListsPool& PageListsPool()
{
    static SharedPageListsPool* pool = new SharedPageListsPool(); // outlives every static user
    return *pool;
}

} // namespace

MappingPages::MappingPages(std::vector<ParamMappingDestList> read)
{
    SharedPageListsPool& pool = PageListsPool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    std::erase_if(pool.held, [](const std::weak_ptr<const PageLists>& entry) { return entry.expired(); });
    for (const std::weak_ptr<const PageLists>& entry : pool.held)
        if (std::shared_ptr<const PageLists> shared = entry.lock(); shared && *shared == read)
        {
            lists = std::move(shared);
            return;
        }
    lists = std::make_shared<const PageLists>(std::move(read));
    pool.held.push_back(lists);
}

const std::vector<ParamMappingDestList>& MappingPages::All() const
{
    static const PageLists none;
    return lists ? *lists : none;
}

} // namespace Vellmar::WrapperLib
