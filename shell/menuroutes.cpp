#include "shell/menuroutes.h"

#include "beds/availability.h"
#include "shell/record.h"
#include "shell/screen.h"

namespace wardlyn::shell {

void connectMenuRoutes(Record &record)
{
    (void)record;
    record.route(QStringLiteral("mnuAvailable"),
                 [](ScreenHost &host) { host.show<beds::Availability>(); });
}

} // namespace wardlyn::shell
