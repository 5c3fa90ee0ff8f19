#pragma once

#include "InspectionPerson.h"
#include "StoreResult.h"

#include <QDate>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <QVector>

// What the subject search looks at in one subject file, read only as far as
// its conditions need and never what only a save needs (fingerprints, undo
// states): each stored document is decoded once and its values taken as
// they stand, without building the tests.
struct SubjectSearchFacts {
    enum Part {
        Questionnaire = 1,  // sex, birthday, comments and keys
        PreTest = 2,        // the pre-test conversation's text
        TestTexts = 4,      // the texts of each test's null questions and questions, and its comments
        RecordingDays = 8,  // the days the recorded tests were recorded on
    };
    Q_DECLARE_FLAGS(Parts, Part)

    InspectionPerson person;
    QString preTestText;
    QStringList testTexts;
    // Only of tests the file holds a recording of, and only valid days.
    QVector<QDate> recordingDays;

    // Reads the parts of a subject file, opened, checked and bounded as every
    // read of one is. Refused or NotOpen when it is no subject file or does
    // not open; Damaged when a row of those parts does not decode or is past
    // a bound, and then what followed it is left unread.
    static StoreResult read(const QString &file, Parts parts, SubjectSearchFacts &facts);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SubjectSearchFacts::Parts)
