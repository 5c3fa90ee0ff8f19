#pragma once

#include "StoreResult.h"

#include <QString>

#include <functional>

class QWidget;

// How a refused save or delete of a subject's rows is worded for the
// examiner, and what the examiner makes of it.
class SaveRefusal
{
public:
    // Why, in the examiner's words: the lock, the file gone or out of reach,
    // another program's change, or the cause the system gave. A failed read
    // or write of the file's disk or share is never told as the file gone or
    // damaged, unless a read of the file shows it is.
    static QString reason(const StoreResult &result, const QString &path);
    // The file's disk, share or lock folder failed the operation or does not
    // answer now: a retry may do once it answers.
    static bool isAway(const StoreResult &result, const QString &path);
    // What the station lock found, in the examiner's words: the holder of a
    // busy file, the place that refused a lock, a hold lost, a lock folder
    // out of reach; empty when it found nothing.
    static QString lockReason(const StationLockVerdict &verdict);
    // Why a file is busy: the station that holds it and since when, or the
    // stations, when the verdict names others; a program of this computer
    // by name and process, and whether it is stopped; else another program;
    // and from when the file can be taken over, when the take told it.
    static QString busyReason(const StationLockVerdict &holder);
    // What is said of a file stat(2) could not look at, by its errno: gone,
    // or on a disk or network folder that does not answer; empty for 0.
    static QString absence(int error);
    // What is said of a file whose disk or network folder does not answer.
    static QString outOfReach();
    // The whole message for a refused edit of the subject at path; edit,
    // when given, names what was not saved (the test whose marks moved).
    static QString text(const StoreResult &result, const QString &path, bool canClose,
                        const QString &edit = QString());

    // Tells a refused edit of a subject no longer open: it is not kept anywhere.
    static void tellLost(QWidget *parent, const StoreResult &result, const QString &path);

    enum class Outcome {
        Saved,         // in the file, at once or once retried
        Dropped,       // not in the file: the caller shows what the file holds
        Kept,          // the file is gone: the edit stays in memory
        CloseSubject,  // the file is gone and the examiner closes the subject
    };
    // Tells a refusal, each time it happens, and asks what it offers: under a
    // lock or with the file's disk out of reach to retry (running save again)
    // or to drop the edit; with the file gone to close the subject (when
    // canClose) or keep the edit in memory.
    static Outcome settle(QWidget *parent, const QString &path, StoreResult result,
                          const std::function<StoreResult()> &save, bool canClose = true,
                          const QString &edit = QString());

private:
    static QString failure(const StoreResult &result, const QString &path, const QString &edit = QString());
};
