#pragma once

#include <QString>

// The pre-test conversation's row: a Singleton row whose document holds the text.
namespace PreTestRow {

// Stored under this text exactly.
inline QString owner() { return QStringLiteral("{B0F7BD78-5BAC-4139-A88B-5C4A7396F2F0}"); }
inline QString textKey() { return QStringLiteral("preTestConversation"); }

}  // namespace PreTestRow
