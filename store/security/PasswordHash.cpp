/*
 * Creates and checks PBKDF2-SHA256 password hashes in the "prefix, iterations, salt, key" text
 * form, and tells legacy plain text apart from hashes. parse is the single test for that form, and
 * every public function relies on it. Verification derives a key of the stored key's length and
 * compares the two in constant time.
 */
#include "store/security/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace vpt {
namespace {

constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Beyond this a stored value is not ours: refuse rather than spin for minutes.
constexpr int kMaxIterations = 10000000;

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool parse(const QString &stored, ParsedHash &out)
{
    const QLatin1String prefix(kPasswordHashPrefix);
    if (!stored.startsWith(prefix))
        return false;
    // For example, "120000$<salt>$<key>" splits into three parts. An extra '$' gives four parts
    // and is rejected.
    const QStringList parts = stored.mid(prefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return false;
    bool ok = false;
    out.iterations = parts[0].toInt(&ok);
    // These bounds stop derive from running zero rounds or an unbounded number of rounds on a
    // stored value.
    if (!ok || out.iterations < 1 || out.iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    // Strict decoding rejects any invalid Base64 character. An empty salt or key is refused too.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.isEmpty())
        return false;
    out.salt = salt.decoded;
    out.key = key.decoded;
    return true;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations, int length)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, quint64(length));
}

// Every byte is compared even after a mismatch, so the time taken does not reveal where the first
// difference lies.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString HashPassword(const QString &password)
{
    // The 16 bytes are filled as four 32-bit words from the system generator.
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          kSaltBytes / int(sizeof(quint32)));
    const QByteArray key = derive(password, salt, kPasswordIterations, kKeyBytes);
    return QLatin1String(kPasswordHashPrefix) + QString::number(kPasswordIterations)
        + QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
        + QString::fromLatin1(key.toBase64());
}

bool IsPasswordHash(const QString &stored)
{
    ParsedHash parsed;
    return parse(stored, parsed);
}

bool VerifyPassword(const QString &password, const QString &stored)
{
    if (stored.isEmpty())
        return false;
    ParsedHash parsed;
    if (parse(stored, parsed))
        return equalInConstantTime(
            derive(password, parsed.salt, parsed.iterations, int(parsed.key.size())), parsed.key);
    // A value with the prefix that fails to parse is never compared as plain text, so typing the
    // stored string itself does not match.
    if (stored.startsWith(QLatin1String(kPasswordHashPrefix)))
        return false;  // a damaged hash is no password
    // A legacy value is compared as UTF-8 bytes.
    return equalInConstantTime(password.toUtf8(), stored.toUtf8());
}

bool PasswordNeedsRehash(const QString &stored)
{
    ParsedHash parsed;
    if (!parse(stored, parsed))
        return !stored.isEmpty();
    return parsed.iterations < kPasswordIterations;
}

} // namespace vpt
