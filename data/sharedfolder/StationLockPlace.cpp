#include "StationLockPlace.h"

#include "KeptLockFolders.h"
#include "StationLock.h"
#include "TemporaryName.h"

#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A note's name: a random token of this many hexadecimal digits.
constexpr int kTokenDigits = 32;
// A note is a few short lines; anything longer is read no further.
constexpr int kLongestNote = 4096;
// The longest place name that leaves room for a note's "@<token>".
constexpr int kLongestPlaceName = 255 - 1 - kTokenDigits;
// Locks spread over this many folders: making and removing files in one
// folder waits on the folder, and a search takes a lock per file it reads.
constexpr quint32 kSpreadFolders = 16;

// Which of them holds a lock: the same on every station (FNV-1a of the name's
// bytes, never Qt's hash, which may differ by processor).
quint32 spreadFolderOf(const QByteArray &name)
{
    quint32 hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ quint8(c)) * 16777619u;
    return hash % kSpreadFolders;
}

bool isToken(const char *name)
{
    int digits = 0;
    for (; name[digits]; ++digits) {
        if (digits == kTokenDigits || !std::isxdigit(uchar(name[digits])))
            return false;
    }
    return digits == kTokenDigits;
}

bool isNoteOf(const QByteArray &entry, const QByteArray &place)
{
    return entry.size() == place.size() + 1 + kTokenDigits && entry.startsWith(place) && entry.at(place.size()) == '@'
           && isToken(entry.constData() + place.size() + 1);
}

bool isRegular(int folder, const char *name, unsigned char type)
{
    if (type != DT_UNKNOWN)
        return type == DT_REG;
    struct stat status {};
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

QByteArray StationLockPlace::parentOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArrayLiteral("/");
}

QByteArray StationLockPlace::lockFolderOf(const QByteArray &file)
{
    return file.left(file.lastIndexOf('/') + 1) + StationLockTerms::kFolder;
}

// The file's own name, but never hidden: a hidden name could look like a
// temporary file the start removes. Subject files are never hidden, so the
// changed first letter meets no other subject's lock. A name too long to take
// a note's token keeps its start and a hash of the whole.
QByteArray StationLockPlace::placeOf(const QByteArray &file)
{
    QByteArray name = file.mid(file.lastIndexOf('/') + 1);
    if (name.startsWith('.'))
        name[0] = ',';
    if (name.size() > kLongestPlaceName) {
        const QByteArray hash = QByteArray::number(quint64(qHashBits(name.constData(), size_t(name.size()), 0)), 16);
        int cut = kLongestPlaceName - 1 - hash.size();
        while (cut > 0 && (uchar(name.at(cut)) & 0xc0) == 0x80)
            --cut;
        name = name.left(cut) + '~' + hash;
    }
    return lockFolderOf(file) + '/' + QByteArray::number(spreadFolderOf(name)) + '/' + name;
}

StationLockPlace::Folder::~Folder()
{
    ::close(m_descriptor);
}

StationLockPlace::StationLockPlace(QByteArray place)
    : m_path(std::move(place))
    , m_name(m_path.mid(m_path.lastIndexOf('/') + 1))
    , m_folder(KeptLockFolders::open(parentOf(m_path), m_error))
{
}

// Seeded once a thread from the system: a note's name must be unique, not secret.
QByteArray StationLockPlace::newNote() const
{
    thread_local QRandomGenerator generator = [] {
        quint32 seed[8];
        QRandomGenerator::system()->fillRange(seed);
        return QRandomGenerator(seed, 8);
    }();
    quint32 words[kTokenDigits / 8];
    generator.fillRange(words);
    return m_name + '@' + QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

// A local disk lists the folder as it is now through its descriptor; a network client may answer from the listing it read when the
// place was opened, so there a listing of its own is read.
StationLockPlace::Notes StationLockPlace::notes(Listing listing) const
{
    Notes found;
    const int listed = listing == Listing::Rewound
                           ? (::lseek(descriptor(), 0, SEEK_SET) == 0 ? descriptor() : -1)
                           : ::openat(descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return found;
    alignas(dirent64) char buffer[4096];
    // A local disk fills a read as far as it goes: one that left room for
    // the longest entry read the folder to its end.
    constexpr ssize_t kLongestEntry = sizeof(dirent64) + NAME_MAX + 1;
    ssize_t length = 0;
    for (bool more = true; more && (length = ::syscall(SYS_getdents64, listed, buffer, sizeof buffer)) > 0;) {
        more = listing == Listing::Anew || length > ssize_t(sizeof buffer) - kLongestEntry;
        for (ssize_t at = 0; at < length;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
            at += entry->d_reclen;
            const QByteArray name = QByteArray::fromRawData(entry->d_name, int(qstrlen(entry->d_name)));
            const bool isOwn = name == m_name;
            if (!isOwn && !isNoteOf(name, m_name))
                continue;
            const bool regular = isRegular(listed, entry->d_name, entry->d_type);
            if (!regular)
                found.strangers = true;
            else if (isOwn)
                found.oldLock = true;
            else
                found.names << QByteArray(entry->d_name);
        }
    }
    found.read = length >= 0;
    if (listed != descriptor())
        ::close(listed);
    return found;
}

bool StationLockPlace::readFile(int folder, const QByteArray &name, QByteArray &bytes)
{
    const int descriptor = ::openat(folder, name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    struct stat status {};
    bool read = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (read) {
        bytes.resize(kLongestNote);
        const ssize_t length = ::read(descriptor, bytes.data(), size_t(bytes.size()));
        bytes.resize(length > 0 ? int(length) : 0);
        read = length >= 0;
    }
    ::close(descriptor);
    return read;
}

bool StationLockPlace::read(const QByteArray &name, QByteArray &bytes) const
{
    return readFile(descriptor(), name, bytes);
}

bool StationLockPlace::takeAway(const QByteArray &name, const QByteArray &judged) const
{
    static std::atomic<int> asides{0};
    const QByteArray aside = ".aside." + QFile::encodeName(TemporaryName::ownerMark()) + '.'
                             + QByteArray::number(++asides);
    if (::renameat(descriptor(), name.constData(), descriptor(), aside.constData()) != 0)
        return false;
    QByteArray bytes;
    const bool same = read(aside, bytes) && bytes == judged;
    if (!same && ::renameat(descriptor(), aside.constData(), descriptor(), name.constData()) == 0)
        return false;
    ::unlinkat(descriptor(), aside.constData(), 0);
    return same;
}
