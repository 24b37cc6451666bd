#pragma once

#include <QString>

namespace wardlyn::shell {

class Settings;

// The start-up password. Only a salted, slow hash (Argon2id) is ever kept;
// an installation without one starts with the default password, whose hash
// is written to the settings at the first start.
class PasswordCheck
{
public:
    explicit PasswordCheck(Settings &settings);

    // Exact comparison: letter case counts, nothing is trimmed.
    bool matches(const QString &entered) const;

    static QString hash(const QString &password);
    static bool verify(const QString &entered, const QString &hash);

private:
    QString m_hash;
};

} // namespace wardlyn::shell
