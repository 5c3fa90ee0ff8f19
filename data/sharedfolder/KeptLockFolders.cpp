#include "KeptLockFolders.h"

#include "LockFolders.h"

#include <map>

namespace {

// A search walks the data folder by folder: it needs the lock folders of one
// or two folders at a time, and never keeps more descriptors than this.
constexpr size_t kMostKept = 64;

struct Kept {
    int scopes = 0;
    std::map<QByteArray, std::shared_ptr<const StationLockPlace::Folder>> folders;
};

thread_local Kept kept;

}  // namespace

KeptLockFolders::KeptLockFolders()
{
    ++kept.scopes;
}

KeptLockFolders::~KeptLockFolders()
{
    if (--kept.scopes == 0)
        kept.folders.clear();
}

std::shared_ptr<const StationLockPlace::Folder> KeptLockFolders::open(const QByteArray &path, int &error)
{
    if (kept.scopes > 0) {
        const auto found = kept.folders.find(path);
        if (found != kept.folders.end())
            return found->second;
    }
    const int descriptor = LockFolders::open(path, error);
    if (descriptor < 0)
        return nullptr;
    auto folder = std::make_shared<const StationLockPlace::Folder>(descriptor);
    if (kept.scopes > 0) {
        if (kept.folders.size() >= kMostKept)
            kept.folders.clear();
        kept.folders[path] = folder;
    }
    return folder;
}

void KeptLockFolders::forget(const QByteArray &path)
{
    kept.folders.erase(path);
}
