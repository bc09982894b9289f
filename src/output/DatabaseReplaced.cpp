/*
 * The program's single announcer, built on its first use.
 */
#include "output/DatabaseReplaced.h"

TDatabaseReplaced& TDatabaseReplaced::Instance() {
    static TDatabaseReplaced instance;
    return instance;
}
