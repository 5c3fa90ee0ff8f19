#pragma once

#include <QString>

// Removes what writes and recordings cut short (the program killed) left in
// the shared folders: files under this program's temporary names, of this
// machine (its host and boot), whose process has ended and that no write
// holds locked. Nothing else: no other station's file, no other program's
// temporary, no link followed, no hidden folder entered (the databases'
// locks lie in one).
class LeftoverSweep
{
public:
    // At the start: the data folder's tree and the recovery copies' beside it.
    static void atStart(const QString &dataFolder);
    // One folder and every folder below it.
    static void in(const QString &folder);
};
