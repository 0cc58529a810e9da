/*
 * Holds the table definition, the insert and the dashboard queries in one place so both databases
 * count alike. The insert's column order is a contract with the code that binds the values, and
 * the SELECT lists are one with the code that reads the rows. The income query takes the highest
 * id per player as the latest save, so ids must grow with arrival.
 */
#pragma once
// The SQL both backends run; placeholders differ ('?' for SQLite, '$n' for PostgreSQL).
#include <string>

namespace campus_server::Sql {

// An existing table is left as it is, so a column added here does not reach databases already
// created.
inline std::string Create(bool postgres) {
    return std::string("CREATE TABLE IF NOT EXISTS reports (") +
           (postgres ? " id BIGSERIAL PRIMARY KEY," : " id INTEGER PRIMARY KEY,") +
           " kind TEXT NOT NULL, day TEXT NOT NULL, uid TEXT NOT NULL, chn TEXT NOT NULL,"
    " loc INTEGER NOT NULL, ok INTEGER NOT NULL, money DOUBLE PRECISION NOT NULL, diamond BIGINT NOT NULL,"
    " has_save INTEGER NOT NULL, level_type INTEGER NOT NULL)";
}

// Insert('?') ends in "VALUES (?, ?, ...)", any other style in "VALUES ($1, $2, ..., $10)". The 10
// must match the column list.
inline std::string Insert(char style) {
    std::string sql = "INSERT INTO reports (kind, day, uid, chn, loc, ok, money, diamond, has_save, level_type) VALUES (";
    for (int i = 1; i <= 10; ++i) {
        if (i > 1) sql += ", ";
        sql += style == '?' ? std::string("?") : "$" + std::to_string(i);
    }
    return sql + ")";
}

// Three starts on one day by two uids give 3 and 2. Days written yyyy-mm-dd sort by date as plain
// text.
inline constexpr const char* kDays =
    "SELECT day, COUNT(*), COUNT(DISTINCT uid) FROM reports WHERE kind = 'start' GROUP BY day ORDER BY day";
inline constexpr const char* kChannels =
    "SELECT chn, COUNT(*) FROM reports WHERE kind = 'start' GROUP BY chn ORDER BY chn";
inline constexpr const char* kAdverts =
    "SELECT loc, SUM(CASE WHEN ok = 1 THEN 1 ELSE 0 END), SUM(CASE WHEN ok = 1 THEN 0 ELSE 1 END)"
    " FROM reports WHERE kind = 'adv' GROUP BY loc ORDER BY loc";
inline constexpr const char* kPurchases =
    "SELECT level_type, COUNT(*) FROM reports WHERE kind = 'event' GROUP BY level_type ORDER BY level_type";
// The latest save of each player.
inline constexpr const char* kIncome =
    "SELECT COALESCE(SUM(r.money), 0), COALESCE(SUM(r.diamond), 0), COUNT(*) FROM reports r"
    " JOIN (SELECT uid, MAX(id) AS id FROM reports WHERE kind = 'data' AND has_save = 1 GROUP BY uid) l"
    " ON r.id = l.id";

}  // namespace campus_server::Sql
