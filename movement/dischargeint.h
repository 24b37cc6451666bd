#pragma once

#include "shell/toolkit/screen.h"

namespace wardlyn::movement {

// The discharge screen: records that an admitted patient leaves the
// hospital, hands his last bed move to the transfer screen and marks his
// admission row discharged.
class DischargeInt : public shell::Screen
{
    Q_OBJECT
public:
    explicit DischargeInt(shell::ScreenHost &host);

protected:
    void load() override;
};

} // namespace wardlyn::movement
