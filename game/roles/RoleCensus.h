#pragma once
// What the crowd looks like right now, for the headless runner's day lines and state dump and for
// tests: head counts of the roster and one JSON record per live role.
#include <nlohmann/json.hpp>

struct RoleCensus {
    int registered = 0;  // students holding a bed
    int applicants = 0;  // students without one
    int beds = 0;        // student points of bought beds
    int staffOnDuty = 0;
    int staff = 0;  // live workers and teachers, on duty or leaving

    static RoleCensus Take();
};

// One record per live role in roster order: name, kind (Student, Worker, Teacher), roleId, routine,
// metaEvent and its step, TargetUid, RegisterPointUid, position; students also properties and buffs.
nlohmann::json DumpRoles();
