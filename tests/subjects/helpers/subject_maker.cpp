// Adds a new subject to a folder as the subjects list does for each line on
// its input, and prints the path it made (or why not).
#include "data/SaveRefusal.h"
#include "subjects/SubjectStore.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (std::string go; std::getline(std::cin, go);) {
        StoreResult made;
        const QString path = SubjectStore::createSubject(folder, QStringLiteral("Новый обследуемый%0"), &made);
        const QString told =
            made == StoreResult::Ok ? path : QStringLiteral("not made: ") + SaveRefusal::reason(made, path);
        std::printf("%s\n", told.toUtf8().constData());
        std::fflush(stdout);
    }
    return 0;
}
