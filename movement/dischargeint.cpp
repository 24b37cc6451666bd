#include "movement/dischargeint.h"

namespace wardlyn::movement {

DischargeInt::DischargeInt(shell::ScreenHost &host) : Screen(host)
{
    setObjectName(QStringLiteral("DischargeInt"));
}

void DischargeInt::load()
{
    setCaption(QStringLiteral("Discharge Intimation"));
    setSizeTwips(7305, 8235);
}

} // namespace wardlyn::movement
