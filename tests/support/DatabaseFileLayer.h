#pragma once

#include <sqlite3.h>

// A layer over SQLite's default file layer, made the default, whose main
// database files keep the methods of the layer below but for those the test
// replaces; a replaced method reaches the one below through below().
namespace DatabaseFileLayer {

using Replace = void (*)(sqlite3_io_methods &methods);

struct State {
    sqlite3_vfs *vfs = nullptr;
    const sqlite3_io_methods *files = nullptr;
    sqlite3_io_methods replaced{};
    Replace replace = nullptr;
};

inline State &state()
{
    static State layer;
    return layer;
}

// The methods of the database files below, once one was opened.
inline const sqlite3_io_methods *below() { return state().files; }

inline int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    State &layer = state();
    const int result = layer.vfs->xOpen(layer.vfs, name, file, flags, outFlags);
    if (result != SQLITE_OK || !file->pMethods || !(flags & SQLITE_OPEN_MAIN_DB))
        return result;
    if (!layer.files) {
        layer.replaced = *(layer.files = file->pMethods);
        layer.replace(layer.replaced);
    }
    file->pMethods = &layer.replaced;
    return result;
}

// Once a process.
inline void install(Replace replace)
{
    static sqlite3_vfs layer = *(state().vfs = sqlite3_vfs_find(nullptr));
    state().replace = replace;
    layer.pNext = nullptr;
    layer.zName = "test-layer";
    layer.xOpen = open;
    sqlite3_vfs_register(&layer, 1);
}

}  // namespace DatabaseFileLayer
