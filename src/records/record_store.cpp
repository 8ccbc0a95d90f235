#include "record_store.h"

#include "postgres_store.h"
#include "sqlite_store.h"

namespace records {

bool IsDatabaseUrl(const std::string& where) {
    return where.starts_with("postgresql://") || where.starts_with("postgres://");
}

std::string ShownLocation(const std::string& where) {
    if (!IsDatabaseUrl(where))
        return where;
    // postgresql://user:secret@host/db -> postgresql://user@host/db
    const std::size_t start = where.find("//") + 2;
    const std::size_t at = where.find('@', start);
    const std::size_t colon = where.find(':', start);
    if (at == std::string::npos || colon == std::string::npos || colon > at)
        return where;
    return where.substr(0, colon) + where.substr(at);
}

std::unique_ptr<RecordStore> OpenRecordStore(const std::string& where) {
    if (IsDatabaseUrl(where))
        return OpenPostgresStore(where);
    return OpenSqliteStore(where);
}

} // namespace records
