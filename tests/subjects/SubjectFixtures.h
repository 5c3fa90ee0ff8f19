#pragma once

// Subject files with recordings in a store folder, and what the desktop trash holds.
#include "data/Inspection.h"
#include "data/InspectionMedia.h"
#include "subjects/PersoneDockWindow.h"
#include "tests/data/StoreFixtures.h"

#include <QFileSystemModel>
#include <QSortFilterProxyModel>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <vector>

namespace SubjectFixtures {

inline void touch(const QString &path, const QByteArray &bytes = QByteArray("x"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    StoreFixtures::writeFile(path, bytes);
}

// A subject file with recorded tests named by names, each with its video, and
// the pre-test files named by stamps (14 digits and an extension).
inline QStringList makeRecordedSubject(const QString &path, const QStringList &tests, const QStringList &stamps)
{
    QStringList files{path};
    QDir().mkpath(QFileInfo(path).absolutePath());
    Inspection subject(path);
    for (int i = 0; i < tests.size(); ++i)
        subject.appendTest(StoreFixtures::recordedTest(tests[i], 40, i + 1));
    StoreFixtures::saveTests(subject);
    for (const Inspection::_Test &test : subject.tests) {
        files << InspectionMedia::testVideoPath(subject, test);
        touch(files.last(), test.name.toUtf8());
    }
    for (const QString &stamp : stamps) {
        files << InspectionMedia::mediaFolder(subject) + '/' + InspectionMedia::subjectBaseName(subject) + '.' + stamp;
        touch(files.last(), stamp.toUtf8());
    }
    return files;
}

// Programs, one per folder, each adding a subject to its folder at one
// moment, time after time (the subject maker helper): the name of each
// subject made, or what a program said instead.
inline QStringList addedAtOnce(const QString &maker, const QStringList &folders, int times)
{
    std::vector<std::unique_ptr<QProcess>> programs;
    for (const QString &folder : folders) {
        programs.push_back(std::make_unique<QProcess>());
        programs.back()->start(maker, {folder});
    }
    QStringList told;
    for (int time = 0; time < times; ++time) {
        // Every program gets its line before any answer is read.
        for (const auto &program : programs)
            program->write("\n");
        for (const auto &program : programs)
            program->waitForBytesWritten(60000);
        for (const auto &program : programs) {
            while (!program->canReadLine()) {
                if (!program->waitForReadyRead(60000))
                    return told << QStringLiteral("no answer");
            }
            const QString line = QString::fromUtf8(program->readLine()).trimmed();
            told << (line.startsWith(QLatin1Char('/')) ? QFileInfo(line).fileName() : line);
        }
    }
    for (const auto &program : programs) {
        program->closeWriteChannel();
        program->waitForFinished(60000);
    }
    return told;
}

inline QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

// Names in the trash's files folder, each checked to have its ".trashinfo".
inline QStringList trashedNames()
{
    const QDir files(trashFolder() + QStringLiteral("/files"));
    QStringList names = files.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (!QFileInfo::exists(trashFolder() + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo")))
            return {QStringLiteral("no trashinfo for ") + name};
    }
    names.sort();
    return names;
}

inline QStringList fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    names.sort();
    return names;
}

// The subject tree's index of a path, once the model has read its folder;
// invalid when it never shows.
inline QModelIndex treeIndex(PersoneDockWindow &dock, const QString &path)
{
    auto *proxy = static_cast<QSortFilterProxyModel *>(dock.treeView()->model());
    QModelIndex found;
    (void)QTest::qWaitFor(
        [&] {
            const QModelIndex source = dock.fileModel()->index(path);
            if (source.isValid() && dock.fileModel()->canFetchMore(source.parent()))
                dock.fileModel()->fetchMore(source.parent());
            found = proxy->mapFromSource(source);
            return found.isValid();
        },
        5000);
    return found;
}

}  // namespace SubjectFixtures
