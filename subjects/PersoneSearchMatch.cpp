/*
 * Decides whether one subject file meets the search conditions, and lists the files a search walks
 * through. The constructor fixes the conditions and compiles the text pattern once. parts() tells
 * SubjectSearchFacts::read which portions to load, and check() reads them and hands the facts to
 * matches(). matches() collects one boolean per enabled condition and combines them with AND or
 * OR. isSearchFolderInside and subjectFilesBelow are free helpers that check and list the folder
 * searched.
 */
#include "PersoneSearchMatch.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

// m_useText stays false when the text is empty, even with bUseSearch set, so an empty text adds no
// answer. The pattern ignores case, lets "." cross newlines, and makes ^ and $ match at each line.
PersoneSearchMatch::PersoneSearchMatch(const PersoneSearchDlg::_Conditions &conditions)
    : m_conditions(conditions)
    , m_useText(conditions.bUseSearch && !conditions.sSearch.isEmpty())
    , m_pattern(conditions.sSearch, QRegularExpression::CaseInsensitiveOption
                                        | QRegularExpression::DotMatchesEverythingOption
                                        | QRegularExpression::MultilineOption)
{
}

// Each enabled condition adds only the parts it reads. For example, with only bUseInspection set,
// the read loads RecordingDays and skips the questionnaire.
SubjectSearchFacts::Parts PersoneSearchMatch::parts() const
{
    SubjectSearchFacts::Parts parts;
    const PersoneSearchDlg::_Conditions &c = m_conditions;
    // A text search needs the questionnaire too, because the questionnaire's comments are one of
    // the places searched.
    if (c.bUseSex || m_useText || c.bUseBirth || c.bUseTags)
        parts |= SubjectSearchFacts::Questionnaire;
    if (m_useText)
        parts |= SubjectSearchFacts::PreTest | SubjectSearchFacts::TestTexts;
    if (c.bUseInspection)
        parts |= SubjectSearchFacts::RecordingDays;
    return parts;
}

// Sources are tried in this order and the first hit stops the search. The file name is taken
// without its last suffix, so "Ivanov.2.qmz" is searched as "Ivanov.2".
bool PersoneSearchMatch::textFound(const SubjectSearchFacts &facts, const QString &fileName) const
{
    const auto found = [this](const QString &text) { return m_pattern.match(text).hasMatch(); };
    return found(facts.person.Comments) || found(QFileInfo(fileName).completeBaseName()) || found(facts.preTestText)
           || std::any_of(facts.testTexts.begin(), facts.testTexts.end(), found);
}

// Only the dates count, not the times of day, and both ends are inclusive. A subject with no
// recording days, or a "from" later than "to", gives false.
bool PersoneSearchMatch::recordedWithin(const SubjectSearchFacts &facts) const
{
    const QDate from = m_conditions.dateInspectionFrom.date();
    const QDate to = m_conditions.dateInspectionTo.date();
    return std::any_of(facts.recordingDays.begin(), facts.recordingDays.end(),
                       [&](const QDate &day) { return from <= day && day <= to; });
}

bool PersoneSearchMatch::matches(const SubjectSearchFacts &facts, const QString &fileName) const
{
    const PersoneSearchDlg::_Conditions &c = m_conditions;
    const InspectionPerson &person = facts.person;
    QVector<bool> answers;
    // Only a stored sex of 1 or 2 can match. Any other stored value fails even if iSex holds the
    // same value.
    if (c.bUseSex)
        answers << ((person.Sex == 1 || person.Sex == 2) && person.Sex == c.iSex);
    if (m_useText)
        answers << (m_pattern.isValid() && textFound(facts, fileName));
    if (c.bUseBirth) {
        const QDate birthday = person.Birthday;
        // A missing or invalid birthday fails. Both bounds are inclusive.
        answers << (birthday.isValid() && c.dateBirthFrom <= birthday && birthday <= c.dateBirthTo);
    }
    if (c.bUseInspection)
        answers << recordedWithin(facts);
    if (c.bUseTags) {
        // Each key id adds its own answer: "a\tb" adds two. Under AND both keys must be present;
        // under OR either one is enough.
        for (const QString &id : c.sTags.split(QLatin1Char('\t'), Qt::SkipEmptyParts))
            answers << person.Tags.contains(id);
    }
    // This also covers bUseTags with an empty sSearch list of ids when it is the only condition,
    // since that adds no answer.
    if (answers.isEmpty())
        return false;
    // For answers [true, false], AND gives false and OR gives true.
    return c.bAnd ? !answers.contains(false) : answers.contains(true);
}

SubjectCheck PersoneSearchMatch::check(const QString &file, StoreResult *read) const
{
    SubjectSearchFacts facts;
    // read receives the result even when it is Ok.
    const StoreResult result = SubjectSearchFacts::read(file, parts(), facts);
    if (read)
        *read = result;
    if (result != StoreResult::Ok)
        return SubjectCheck::Unreadable;
    return matches(facts, file) ? SubjectCheck::Match : SubjectCheck::NoMatch;
}

bool isSearchFolderInside(const QString &folder, const QString &root)
{
    // canonicalFilePath resolves links and "..", and returns empty for a path that does not exist,
    // which the next check rejects.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalRoot.isEmpty())
        return false;
    // The added '/' keeps "/data2" from passing as inside "/data".
    return canonicalFolder == canonicalRoot || canonicalFolder.startsWith(canonicalRoot + QLatin1Char('/'));
}

QStringList subjectFilesBelow(const QString &folder)
{
    // Listed on the window's thread before the search starts: the part below
    // the folder is cut off the path, not worked out anew for every file.
    const QString top = QDir::cleanPath(folder);
    // below is the length of the prefix to cut, separator included. cleanPath leaves a trailing
    // slash only on a root such as "/", so "/data" gives 6 and "/" gives 1.
    const int below = top.endsWith(QLatin1Char('/')) ? top.size() : top.size() + 1;
    QStringList files;
    QDirIterator found(top, {QStringLiteral("*.qmz")}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString file = found.next();
        const QStringRef relative = file.midRef(below);
        // Any path component below the folder that starts with "." is skipped, such as
        // ".old/a.qmz" or "x/.old/b.qmz". Components above the folder are not tested.
        if (!relative.startsWith(QLatin1Char('.')) && !relative.contains(QLatin1String("/.")))
            files << file;
    }
    // Sorting gives a fixed order that does not depend on the directory iteration, so an index
    // names the same file for as long as the list is used.
    files.sort();
    return files;
}
