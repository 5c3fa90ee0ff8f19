#pragma once

#include "PersoneSearchDlg.h"
#include "data/SubjectSearchFacts.h"

#include <QRegularExpression>
#include <QStringList>

enum class SubjectCheck { Match, NoMatch, Unreadable };

// Whether subjects meet the search conditions. Each enabled condition gives
// one answer (the keys one per key), in the order sex, text, birth date,
// examination date, keys; AND needs every answer true, OR one. No enabled
// condition finds nothing. The text is looked for in the questionnaire's
// comments, the file name up to its first dot, the pre-test conversation, and
// the null questions, questions and comments of each test. The text's pattern
// is made once for all the subjects a thread checks: one per thread.
class PersoneSearchMatch
{
public:
    explicit PersoneSearchMatch(const PersoneSearchDlg::_Conditions &conditions);

    // What of a subject file the enabled conditions look at.
    SubjectSearchFacts::Parts parts() const;
    bool matches(const SubjectSearchFacts &facts, const QString &fileName) const;
    // Reads one subject file as far as the conditions need and tells whether
    // it meets them: Unreadable when it does not open, is no subject file, or
    // a row they need does not decode; read, when given, then tells why.
    SubjectCheck check(const QString &file, StoreResult *read = nullptr) const;

private:
    bool textFound(const SubjectSearchFacts &facts, const QString &fileName) const;
    bool recordedWithin(const SubjectSearchFacts &facts) const;

    const PersoneSearchDlg::_Conditions m_conditions;
    const bool m_useText;
    const QRegularExpression m_pattern;
};

// Whether folder is root or lies below it, both taken as they are on disk.
bool isSearchFolderInside(const QString &folder, const QString &root);

// The subject files below folder, sorted by path; names beginning with "."
// below it are passed over, as the subject tree hides them.
QStringList subjectFilesBelow(const QString &folder);
