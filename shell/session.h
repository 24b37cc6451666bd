#pragma once

#include "toolkit/services.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace wardlyn::data {
class Database;
}

namespace wardlyn::shell {

class PasswordCheck;
class Record;
class Settings;
class frmNewPassword;
class frmSplash;

// One run of the program: its settings, its database, the start-up screen
// and then the main window.
class Session : public QObject, public Services
{
    Q_OBJECT
public:
    Session(std::unique_ptr<Settings> settings, std::unique_ptr<data::Database> database);
    ~Session() override;

    static Session *current();

    Settings &settings() const { return *m_settings; }
    const PasswordCheck &password() const { return *m_password; }
    data::Database &database() const override { return *m_database; }
    bool passwordMatches(const QString &entered) const override;
    QVariant setting(const QString &key, const QVariant &fallback = {}) const override;
    void setSetting(const QString &key, const QVariant &value) override;
    frmSplash *splash() const;
    Record *record() const;

    void showSplash();
    // After the start-up password: the main window, then what the operator
    // is to be told first (the file converted; the default password, with
    // the offer to change it at once).
    void openMainWindow(bool defaultPassword = false);
    // The offer to change the default password while it is open.
    frmNewPassword *passwordOffer() const;
    // Ends the program at once: every screen closes without asking and rows
    // not written are dropped.
    void end();

private:
    void afterLogin(bool defaultPassword);

    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<data::Database> m_database;
    std::unique_ptr<PasswordCheck> m_password;
    QPointer<frmSplash> m_splash;
    QPointer<Record> m_record;
    QPointer<frmNewPassword> m_passwordOffer;
};

} // namespace wardlyn::shell
