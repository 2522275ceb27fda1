// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's door into qdl: the page hands qdl's arguments over and
// gets back what qdl printed and its exit status. Every command the page
// runs (cast, places) is the very command qdl runs.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/encoding.h"
#include "base/inifile.h"
#include "base/localize.h"
#include "base/os.h"
#include "base/script.h"
#include "calendar/places.h"
#include "cli/cast_batch.h"
#include "cli/cast_place.h"
#include "cli/command.h"
#include "engine/direct.h"
#include "engine/ganzhi.h"
#include "engine/topic_table.h"
#include "store/case_format.h"
#include "store/comment_names.h"
#include "store/store_tables.h"
#include "store/store_texts.h"

namespace qd::cli {

namespace {

int NotOnTheWeb(const char* command) {
    std::cerr << "qdl: " << command << " is not part of the web edition\n";
    return kRefused;
}

}  // namespace

// The page keeps its cases in the browser's own database, not in a case
// folder: qdl db has nothing to work on here.
int RunDb(const Args&) { return NotOnTheWeb("db"); }
// The page runs cast and places only (web/CMakeLists.txt).
int RunJd(const Args&) { return NotOnTheWeb("jd"); }
int RunDate(const Args&) { return NotOnTheWeb("date"); }
int RunDayCycle(const Args&) { return NotOnTheWeb("daycycle"); }
int RunLunar(const Args&) { return NotOnTheWeb("lunar"); }
int RunSolar(const Args&) { return NotOnTheWeb("solar"); }
int RunTerms(const Args&) { return NotOnTheWeb("terms"); }
int RunDeltaT(const Args&) { return NotOnTheWeb("deltat"); }
int RunPillars(const Args&) { return NotOnTheWeb("pillars"); }
int RunEra(const Args&) { return NotOnTheWeb("era"); }
int RunZone(const Args&) { return NotOnTheWeb("zone"); }

}  // namespace qd::cli

namespace {

std::string gOut, gErr;

// Restores the streams however the command ends.
class CCapture {
public:
    CCapture() : out_(std::cout.rdbuf(outText_.rdbuf())), err_(std::cerr.rdbuf(errText_.rdbuf())) {}
    ~CCapture() {
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
        gOut = outText_.str();
        gErr = errText_.str();
    }

private:
    std::ostringstream outText_, errText_;
    std::streambuf* out_;
    std::streambuf* err_;
};

// The zero-ended texts of `size` bytes at `args`.
qd::cli::Args Split(const char* args, int size) {
    qd::cli::Args all;
    std::string current;
    for (int i = 0; i < size; ++i) {
        if (args[i] == '\0') {
            all.push_back(current);
            current.clear();
        } else {
            current += args[i];
        }
    }
    if (!current.empty()) all.push_back(current);
    return all;
}

// The province and city items of a place text "福建省晋江市" as the places
// list holds them (the first city of that name in the province's list, as
// the window lists it); 0 and 0 for a text it does not hold. One section
// read per save, no search index.
void PlaceItemsOf(qd::TCastRequest& q) {
    const std::string place = qd::ReadGbkField(q.place);
    qd::CIniFile file;
    if (!file.Open(std::string(qd::os::ProgramFolder()) + qd::kPlacesFile)) return;
    std::vector<qd::TPlace> cities;
    for (int p = 0; p < qd::kProvinceCount; ++p) {
        const std::string_view province = qd::kProvinces[p];
        if (place.rfind(province, 0) != 0 || place.size() == province.size()) continue;
        const std::string_view city = std::string_view(place).substr(province.size());
        qd::ReadProvincePlaces(file, province, cities);
        const auto at =
            std::find_if(cities.begin(), cities.end(), [&](const qd::TPlace& c) { return c.name == city; });
        if (at == cities.end()) continue;
        q.province = static_cast<int16_t>(p);
        q.city = static_cast<int16_t>(at - cities.begin());
        return;
    }
}

std::string JsonValue(const qd::TColumnValue& v) {
    return v.isInteger ? std::to_string(v.integer) : qd::cli::JsonString(v.text);
}

// The shortest decimal that gives the float back.
std::string FloatText(float f) {
    char text[32];
    for (int digits = 4; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(text, nullptr) == f) break;
    }
    return text;
}

}  // namespace

extern "C" {

// Runs qdl with the arguments in `args`: `size` bytes, each argument ended
// by a zero byte. Answers the exit status; qd_output and qd_errors hold what
// it printed on standard output and standard error until the next run.
EMSCRIPTEN_KEEPALIVE int qd_run(const char* args, int size) {
    const qd::cli::Args all = Split(args, size);
    CCapture capture;
    return qd::cli::RunQdl(all);
}

// A case as the desktop's case_data row holds it: the texts at `args` are
// the category, the plain comment, then qdl cast's options for the chart.
// Answers the exit status; qd_output holds the 18 column values as a JSON
// array (the id 0: the store gives it).
EMSCRIPTEN_KEEPALIVE int qd_case_row(const char* args, int size) {
    qd::cli::Args all = Split(args, size);
    CCapture capture;
    if (all.size() < 2) return qd::cli::BadInput("missing category or comment");
    qd::TRecordData r = qd::MakeRecordData();
    r.category = all[0];
    r.comment = all[1];
    all.erase(all.begin(), all.begin() + 2);
    if (const int status = qd::cli::CastRequestOf(all, r.request); status != qd::cli::kOk) return status;
    PlaceItemsOf(r.request);
    r.commentFile = qd::CommentNameStemOf(r);
    const qd::TCaseValues values = qd::RecordToValues(r, 0);
    std::string json = "[";
    for (size_t i = 0; i < values.size(); ++i) json += (i ? ", " : "") + JsonValue(values[i]);
    std::cout << json << "]\n";
    return qd::cli::kOk;
}

// The desktop's case database as the page's store makes it: the create
// statements, the metadata row and the column names, from the store's own
// tables. qd_output holds them as JSON.
EMSCRIPTEN_KEEPALIVE int qd_store_tables() {
    CCapture capture;
    std::string cases = "create table case_data(", names = "[", extra;
    for (size_t i = 0; i < qd::kCaseColumnCount; ++i) {
        cases += std::string(qd::kCaseColumns[i].name) + ' ' + qd::kCaseColumns[i].type +
                 (i + 1 < qd::kCaseColumnCount ? "," : ");");
        names += (i ? ", " : "") + qd::cli::JsonString(qd::kCaseColumns[i].name);
    }
    for (size_t i = 0; i < qd::kExtraColumnCount; ++i)
        extra += (i ? "," : "") + std::string(qd::kExtraColumns[i]);
    const std::vector<std::string> categories(qd::kDefaultCategories,
                                              qd::kDefaultCategories + qd::kDefaultCategoryCount);
    std::cout << "{\"createCases\": " << qd::cli::JsonString(cases)
              << ", \"createExtra\": " << qd::cli::JsonString("create table case_extra(" + extra + ");")
              << ", \"insertExtra\": "
              << qd::cli::JsonString("insert into case_extra(" + extra + ") values (?, ?, ?, ?, ?);")
              << ", \"extraValues\": [" << qd::kPlatformId << ", " << qd::kFormatVersion << ", 0, "
              << qd::cli::JsonString(qd::JoinList(categories)) << ", "
              << qd::cli::JsonString(qd::kDatabaseType) << "], \"columns\": " << names
              << "], \"databaseType\": " << qd::cli::JsonString(qd::kDatabaseType)
              << ", \"defaultCategory\": " << qd::cli::JsonString(qd::kDefaultCategory)
              << ", \"noLastId\": " << qd::cli::JsonString(qd::StoreText(qd::TStoreText::ReadPrimaryId))
              << "}\n";
    return qd::cli::kOk;
}

// The other way: the 18 column texts of a case_data row at `args`, in
// column order. qd_output holds qdl cast's options for its chart as a JSON
// list of [name, value] pairs (a flag's value "1"), then the category and
// the comment: {"options": [...], "category": ..., "comment": ...}.
EMSCRIPTEN_KEEPALIVE int qd_case_options(const char* args, int size) {
    const qd::cli::Args all = Split(args, size);
    CCapture capture;
    if (all.size() != qd::kCaseColumnCount) return qd::cli::BadInput("a case row has 18 columns");
    qd::TCaseRow row;
    for (size_t i = 0; i < row.size(); ++i) row[i] = all[i];
    qd::TRecordData r = qd::MakeRecordData();
    qd::RecordFromRow(row, r);
    const qd::TCastRequest& q = r.request;
    std::string o = "[";
    auto add = [&o](const char* name, const std::string& value) {
        o += std::string(o.size() > 1 ? ", " : "") + "[\"" + name + "\", " + qd::cli::JsonString(value) + "]";
    };
    if (q.direct) {
        add("direct", qd::CycleName(qd::DirectDayCycle(q.directDay)) + "," + qd::BranchName(q.directHour) +
                          "," + qd::BranchName(qd::DirectGeneral(q.directGeneral)) + "," +
                          qd::BranchName(q.directEarth));
    } else {
        char date[32], time[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", q.year, q.month, q.day);
        std::snprintf(time, sizeof time, "%02d:%02d", q.hour, q.minute);
        add("date", date);
        add("time", time);
        if (q.lunar) add("lunar", "1");
        if (q.leap) add("leap", "1");
    }
    add("place", qd::ReadGbkField(q.place));
    add("longitude", FloatText(q.longitude));
    add("latitude", FloatText(q.latitude));
    add("name", qd::ReadGbkField(q.name));
    add("question", qd::ReadGbkField(q.question));
    add("noble", std::to_string(q.noble));
    add("earth", std::to_string(q.earth == 0 ? 12 : q.earth));
    add("general", std::to_string(q.general));
    std::cout << "{\"options\": " << o << "], \"category\": " << qd::cli::JsonString(r.category)
              << ", \"comment\": " << qd::cli::JsonString(r.comment) << "}\n";
    return qd::cli::kOk;
}

// The topics a cast can be read for, as qdl cast --topic takes them, each
// with its button's text in `script` (0 Simplified, 1 Taiwan, 2 Hong Kong):
// qd_output holds them as a JSON list of [key, text] pairs.
EMSCRIPTEN_KEEPALIVE int qd_topics(int script) {
    CCapture capture;
    if (script < 0 || script > static_cast<int>(qd::TScript::HongKong))
        return qd::cli::BadInput("no such script");
    std::string json = "[";
    for (const qd::TTopicEntry& t : qd::kTopics) {
        json += std::string(json.size() > 1 ? ", " : "") + "[" + qd::cli::JsonString(t.key) + ", " +
                qd::cli::JsonString(qd::Localized(t.button, static_cast<qd::TScript>(script))) + "]";
    }
    std::cout << json << "]\n";
    return qd::cli::kOk;
}

// Whether the last command's place was no place of China's and the table
// abroad, which the page fetches beside the module, was not there yet to
// look it up: the page casts again once it is (and only then waits for it).
EMSCRIPTEN_KEEPALIVE int qd_lacked_abroad() { return qd::cli::NamedPlaceLackedAbroad() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const char* qd_output() { return gOut.data(); }
EMSCRIPTEN_KEEPALIVE int qd_output_size() { return static_cast<int>(gOut.size()); }
EMSCRIPTEN_KEEPALIVE const char* qd_errors() { return gErr.data(); }
EMSCRIPTEN_KEEPALIVE int qd_errors_size() { return static_cast<int>(gErr.size()); }
}
