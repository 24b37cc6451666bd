#pragma once

#include <QString>

namespace wardlyn::shell {

// Hand-overs a screen offers to the screens of subsystems that may not
// include it. The menu routes register the screen by name with the host;
// the asking screen shows it by that name and asks for the hand-over
// through one of these interfaces.

// Shows one patient's records, as if the operator had looked him up.
class ShowsPatient
{
public:
    virtual ~ShowsPatient() = default;
    virtual void showPatient(const QString &patientId, const QString &name) = 0;
};

// Starts an admission with a bed code chosen; the operator goes on through
// the screen's own steps (the bed, its confirmation and its reservation).
class AdmitsIntoBed
{
public:
    virtual ~AdmitsIntoBed() = default;
    virtual void beginAdmissionInCode(const QString &bedCode) = 0;
};

} // namespace wardlyn::shell
