#pragma once

#include <QString>
#include <QStringList>

namespace wardlyn::data {
class Database;
}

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

// The numbers of the vacant beds of a code, read from the bed register in
// stored order, each once. Code and flag are compared without regard to
// case, so a bed whose flag reads "False" or "false" is vacant too.
QStringList vacantBeds(data::Database &database, const QString &code);

} // namespace wardlyn::beds
