// The program's text comparison as an SQLite loadable extension, so the
// sqlite3 shell and other tools can read and write the hospital database:
//   sqlite3 Hospital.mdb
//   sqlite> .load /path/to/wardlynfold
#include "data/foldcollation.h"
#include "data/schema.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

extern "C" {

#ifdef _WIN32
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
    int sqlite3_wardlynfold_init(sqlite3 *db, char **error, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    const int rc = sqlite3_create_collation(db, wardlyn::data::kFoldCollation, SQLITE_UTF8, nullptr,
                                            wardlyn::data::foldCollation);
    if (rc != SQLITE_OK && error)
        *error =
            sqlite3_mprintf("the collation %s cannot be registered", wardlyn::data::kFoldCollation);
    return rc;
}

} // extern "C"
