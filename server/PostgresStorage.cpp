/*
 * Implements Storage on one libpq connection, held from construction to destruction. Statements go
 * through Exec, which sends text parameters and turns a failure into StorageError; Run drops the
 * result and Rows walks it. Without CAMPUS_SERVER_POSTGRES the entry point is a stub that returns
 * null.
 */
#include "Storage.h"
#include "StorageSql.h"

#ifdef CAMPUS_SERVER_POSTGRES
#include <libpq-fe.h>

#include <string>
#include <vector>

namespace campus_server {

namespace {

class PostgresStorage : public Storage {
public:
    explicit PostgresStorage(const std::string& connection) {
        conn_ = PQconnectdb(connection.c_str());
        // PQconnectdb normally hands back an object even when connecting fails, and a throwing
        // constructor runs no destructor, so the object is finished here, after its message has
        // been copied.
        if (PQstatus(conn_) != CONNECTION_OK) {
            // The message never repeats the connection string (it may hold a password).
            std::string why = PQerrorMessage(conn_);
            PQfinish(conn_);
            conn_ = nullptr;
            throw StorageError("cannot connect to PostgreSQL: " + why);
        }
        Run(Sql::Create(true), {});
    }
    ~PostgresStorage() override {
        if (conn_) PQfinish(conn_);
    }

    void Add(const Report& r) override {
        // The order must match the placeholders of Sql::Insert. Numbers travel as text; to_string
        // writes six decimals, so money 12.5 is sent as "12.500000".
        Run(Sql::Insert('$'), {r.kind, r.day, r.uid, r.chn, std::to_string(r.loc), std::to_string(r.ok),
                               std::to_string(r.money), std::to_string(r.diamond), std::to_string(r.hasSave),
                               std::to_string(r.levelType)});
    }

    Summary Summarise() override {
        Summary s;
        Rows(Sql::kDays, [&](PGresult* res, int i) {
            s.days.push_back({PQgetvalue(res, i, 0), Int(res, i, 1), Int(res, i, 2)});
        });
        Rows(Sql::kChannels, [&](PGresult* res, int i) { s.channels.push_back({PQgetvalue(res, i, 0), Int(res, i, 1)}); });
        Rows(Sql::kAdverts, [&](PGresult* res, int i) {
            s.adverts.push_back({static_cast<int>(Int(res, i, 0)), Int(res, i, 1), Int(res, i, 2)});
        });
        Rows(Sql::kPurchases, [&](PGresult* res, int i) {
            s.purchases.push_back({static_cast<int>(Int(res, i, 0)), Int(res, i, 1)});
        });
        Rows(Sql::kIncome, [&](PGresult* res, int i) {
            // libpq gives NULL as an empty string, which stod and stoll reject by throwing, so the
            // income query has to yield numbers even when nothing is stored.
            s.money = std::stod(PQgetvalue(res, i, 0));
            s.diamonds = Int(res, i, 1);
            s.savesReported = Int(res, i, 2);
        });
        return s;
    }

private:
    static int64_t Int(PGresult* res, int row, int col) { return std::stoll(PQgetvalue(res, row, col)); }

    PGresult* Exec(const std::string& sql, const std::vector<std::string>& params) {
        std::vector<const char*> values;
        // These point into params, whose strings must stay unchanged until PQexecParams returns.
        for (const auto& p : params) values.push_back(p.c_str());
        PGresult* res = PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                     values.empty() ? nullptr : values.data(), nullptr, nullptr, 0);
        const auto status = PQresultStatus(res);
        // An insert ends with COMMAND_OK, a query with TUPLES_OK. The caller owns the returned
        // result and must clear it; a failed one is cleared here, once its message is copied.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::string why = PQresultErrorMessage(res);
            PQclear(res);
            throw StorageError("PostgreSQL: " + why);
        }
        return res;
    }
    void Run(const std::string& sql, const std::vector<std::string>& params) { PQclear(Exec(sql, params)); }
    template <class F>
    void Rows(const char* sql, F row) {
        PGresult* res = Exec(sql, {});
        // The callback must copy what it keeps, since the texts from PQgetvalue die with PQclear.
        for (int i = 0; i < PQntuples(res); ++i) row(res, i);
        PQclear(res);
    }
    PGconn* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<Storage> OpenPostgres(const std::string& connection) {
    return std::make_unique<PostgresStorage>(connection);
}

}  // namespace campus_server

#else

namespace campus_server {
std::unique_ptr<Storage> OpenPostgres(const std::string&) {
    return nullptr;
}
}  // namespace campus_server

#endif
