#pragma once

#include "wrapperlib/src/Params/ISamplesManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// Lexical normalisation of a "/" path: "." elements dropped, each ".."
// removes the nearest earlier name; ".." left over stay in front of a relative
// path and are dropped after the root of an absolute one (nothing climbs above
// "/"). "." alone stays "."; the empty path stays empty. A trailing "/" is
// dropped.
std::string NormalizePath(const std::string& path);
// The longest existing head of the path in canonical form (symbolic links
// resolved, against the current folder), followed by the normalised rest. A
// relative path without existing head is appended to the canonical current
// folder; the empty path stays empty. Touches the file system; never throws.
std::string WeaklyCanonicalPath(const std::string& path);
// True when path is folder itself or lies below it ("/a/b" holds "/a/b/c"
// but not "/a/bc"); both in the same normalised form.
bool PathIsInside(const std::string& path, const std::string& folder);
// "\" turned into "/".
std::string ToGenericPath(std::string path);

// The table of sample folders: 16 slots of normalised "/" paths, the empty
// text for a free slot. Not locked; the samples manager's thread.
class FilePathIndexer
{
public:
    static constexpr int32_t kCapacity = 16;
    static constexpr size_t kMaxIndexedPathBytes = 258; // IndexFolder
    static constexpr size_t kMaxFolderPathBytes = 260;  // SetFolder

    FilePathIndexer();

    // False with index -1 when the path is longer than 258 bytes or every
    // slot is used (checked before any lookup, so an indexed folder is then
    // refused too). Otherwise the slot holding the normalised text, or the
    // first free slot (mCount + 1).
    bool IndexFolder(const std::string& path, int32_t& index);
    // False for a path over 260 bytes or an index outside 0..15. The empty
    // path frees the slot (mCount drops by one, not below 0, even for a slot
    // already free); any other path is normalised into the slot.
    bool SetFolder(int32_t index, const std::string& path);
    // Code 3 for an index outside 0..15 or a free slot, else 0 and the text.
    uint32_t GetFolder(int32_t index, std::string& path) const;

    int32_t GetCount() const { return mCount; }
    int32_t GetCapacity() const { return mCapacity; }

private:
    int32_t mCount = 0;
    int32_t mCapacity = kCapacity;
    std::vector<std::string> mPaths;
};

} // namespace Vellmar::WrapperLib
