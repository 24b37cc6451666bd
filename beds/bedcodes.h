#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace wardlyn::data {
class Database;
class RecordSet;
} // namespace wardlyn::data

namespace wardlyn::beds {

// A bed code is "ICU" or a ward code of three capital letters: ward (A-D),
// section (G gents, L ladies, C children) and group (A-C). Every test below
// compares exactly: letter case counts.

// The 36 ward codes "AGA" to "DCC", wards A to D; "ICU" is not one of them.
const QStringList &wardCodes();
// The 12 ward codes of the children's sections (section letter C).
const QStringList &childrensCodes();
// The 24 ward codes of the gents and ladies sections.
const QStringList &gentsOrLadiesCodes();
// The codes offered where a bed is chosen: wards A to C, then "ICU".
const QStringList &offeredCodes();

bool isWardCode(const QString &text);
bool isChildrensCode(const QString &text);
bool isGentsOrLadiesCode(const QString &text);

// The ward letters offered on their own, and the words of a bed's section.
const QStringList &wardLetters();
const QStringList &sectionWords();

// The two values of a bed's Reserved flag, as they are written.
inline constexpr const char *kTaken = "TRUE";
inline constexpr const char *kVacant = "FALSE";

// The age rule applied when a bed code is chosen at admission. The age is
// read by the numeric reading (an empty age is 0). Returns the message to
// show, or an empty text when the code is accepted: an age of exactly 15,
// "ICU" and any text that is not a ward code pass at every age.
QString ageRuleMessage(const QString &age, const QString &code);
inline constexpr const char *kAdultInChildrensWard = "You can't select children's ward";
inline constexpr const char *kChildInAdultWard = "Please select children's ward";

// The check of the bed a patient is moved from: anything but a ward code
// ("ICU" and an empty text included) is refused with the message returned.
QString fromBedMessage(const QString &code);
inline constexpr const char *kWrongBedCode = "Entered bed code was wrong";

// The vacant-bed list of a screen. It keeps one record set over the bed
// register for as long as the screen lives, refreshed only when something
// was written since it last looked, so building the list is one walk.
class VacantBedList
{
public:
    explicit VacantBedList(data::Database &database);
    ~VacantBedList();
    VacantBedList(const VacantBedList &) = delete;
    VacantBedList &operator=(const VacantBedList &) = delete;

    // The numbers of the vacant beds of a code, read from the register as it
    // is now, in stored order, each once. Code and flag are compared without
    // regard to case, so a bed whose flag reads "False" or "false" is vacant.
    QStringList of(const QString &code);

private:
    std::unique_ptr<data::RecordSet> m_register;
    quint64 m_version = 0; // the data version at the last refresh
};

} // namespace wardlyn::beds
