#pragma once
// Where campus-server keeps what the games report. One small interface, two backends: SQLite (one
// file) and PostgreSQL. Every value reaches the database as a bound parameter.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace campus_server {

// One accepted report, reduced to what the dashboard shows.
struct Report {
    std::string kind;  // "start", "data", "adv", "event", "cost"
    std::string day;   // "yyyy-mm-dd" (UTC) of arrival
    std::string uid;
    std::string chn;
    int loc = 0;          // adv: placement
    int ok = 0;           // adv: 1 watched, 0 not
    double money = 0;     // data: money of the reported save
    int64_t diamond = 0;  // data: diamonds of the reported save
    int hasSave = 0;      // data: the report carried a save
    int levelType = 0;    // event: 2 building, 3 room, 4 item level
};

struct Summary {
    struct Day {
        std::string day;
        int64_t starts = 0, players = 0;
    };
    struct Advert {
        int loc = 0;
        int64_t watched = 0, notWatched = 0;
    };
    struct Purchase {
        int levelType = 0;
        int64_t count = 0;
    };
    struct Channel {
        std::string chn;
        int64_t starts = 0;
    };
    std::vector<Day> days;
    std::vector<Channel> channels;
    std::vector<Advert> adverts;
    std::vector<Purchase> purchases;
    // Of the latest reported save of each player.
    double money = 0;
    int64_t diamonds = 0;
    int64_t savesReported = 0;
};

class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Storage {
public:
    virtual ~Storage() = default;
    virtual void Add(const Report& report) = 0;
    virtual Summary Summarise() = 0;
};

// SQLite in one file (WAL); ":memory:" for tests.
std::unique_ptr<Storage> OpenSqlite(const std::string& path);
// PostgreSQL through a libpq connection string; nullptr when the build has no libpq.
std::unique_ptr<Storage> OpenPostgres(const std::string& connection);

}  // namespace campus_server
