#include "shell/menuroutes.h"

#include "shell/record.h"
#include "shell/screen.h"

namespace wardlyn::shell {

void connectMenuRoutes(Record &record)
{
    (void)record;
}

} // namespace wardlyn::shell
