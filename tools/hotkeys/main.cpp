// zk-hotkeys: builds the shipped hot-key database from its plain rows file.
//
// Rows file: UTF-8 text, one row a line, three fields separated by tabs:
//   code    what the user types against (no blanks)
//   name    the text shown in the result list: what the row opens
//   target  the store action the row runs (an operation name)
// Every row is a command: a row without a target would be shown and then open nothing when
// chosen, so it is refused. Securities have no rows here; the server's code search finds them.
// Empty lines and lines starting with "#" are skipped. The client reads the first three columns
// of `hotkey_table` in table order, so their order here is fixed.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Files.h"

namespace {

constexpr const char* kUsage =
    "usage: zk-hotkeys ROWS.tsv OUT.sqlite\n"
    "Builds OUT.sqlite (table hotkey_table) from the tab-separated rows file. A malformed row is\n"
    "reported with its line number and nothing is written (status 1).\n";

constexpr size_t kFieldCount = 3;

struct Row {
    std::string code, name, target;
};

std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        fields.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return fields;
}

bool hasBlank(std::string_view text) {
    return text.find_first_of(" \t\r\n\v\f") != std::string_view::npos;
}

// An operation name: a letter or "_", then letters, digits and "_".
bool isOperationName(std::string_view text) {
    if (text.empty()) return false;
    auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (!letter(text[0])) return false;
    for (char c : text)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// The rows of the file, or an error text naming the line.
bool parseRows(const std::string& path, const std::string& text, std::vector<Row>& rows,
               std::string& error) {
    std::set<std::string> codes;
    size_t lineNo = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') {
            if (end == text.size()) break;
            continue;
        }
        auto where = [&] { return path + ":" + std::to_string(lineNo) + ": "; };
        std::vector<std::string> fields = splitTabs(line);
        if (fields.size() != kFieldCount) {
            error = where() + "expected " + std::to_string(kFieldCount) +
                    " tab-separated fields (code, name, target), found " +
                    std::to_string(fields.size());
            return false;
        }
        Row row{fields[0], fields[1], fields[2]};
        if (row.code.empty() || hasBlank(row.code)) {
            error = where() + "the code is empty or holds blanks";
            return false;
        }
        if (row.name.empty()) {
            error = where() + "the name of \"" + row.code + "\" is empty";
            return false;
        }
        if (row.target.empty()) {
            error = where() + "\"" + row.code + "\" has no target: chosen, it would open nothing";
            return false;
        }
        if (!isOperationName(row.target)) {
            error = where() + "the target \"" + row.target + "\" is not an operation name";
            return false;
        }
        if (!codes.insert(row.code).second) {
            error = where() + "the code \"" + row.code + "\" is listed twice";
            return false;
        }
        rows.push_back(std::move(row));
        if (end == text.size()) break;
    }
    return true;
}

class Database {
public:
    ~Database() {
        if (db_) sqlite3_close(db_);
    }
    bool open(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) == SQLITE_OK)
            return true;
        error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    bool exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        error_ = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        return false;
    }
    bool insert(const std::vector<Row>& rows) {
        sqlite3_stmt* statement = nullptr;
        const char* sql =
            "INSERT INTO hotkey_table (hotkey_code, hotkey_name, hotkey_target) VALUES (?1, ?2, "
            "?3)";
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
            error_ = sqlite3_errmsg(db_);
            return false;
        }
        bool ok = true;
        for (const Row& row : rows) {
            auto bind = [&](int index, const std::string& text) {
                return sqlite3_bind_text(statement, index, text.data(),
                                         static_cast<int>(text.size()), SQLITE_TRANSIENT);
            };
            if (bind(1, row.code) != SQLITE_OK || bind(2, row.name) != SQLITE_OK ||
                bind(3, row.target) != SQLITE_OK || sqlite3_step(statement) != SQLITE_DONE) {
                error_ = sqlite3_errmsg(db_);
                ok = false;
                break;
            }
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
        sqlite3_finalize(statement);
        return ok;
    }
    bool close() {
        int rc = sqlite3_close(db_);
        db_ = nullptr;
        if (rc == SQLITE_OK) return true;
        error_ = sqlite3_errstr(rc);
        return false;
    }
    const std::string& error() const { return error_; }

private:
    sqlite3* db_ = nullptr;
    std::string error_;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "zk-hotkeys: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string rowsPath = argv[1];
    std::string outPath = argv[2];

    auto text = pf::files::readText(rowsPath);
    if (!text) return fail(rowsPath + ": cannot read");
    std::vector<Row> rows;
    std::string error;
    if (!parseRows(rowsPath, *text, rows, error)) return fail(error);

    // The database is built beside the target and renamed over it only when it is complete.
    std::string temporary = outPath + ".tmp";
    pf::files::remove(temporary);
    {
        Database db;
        bool ok = db.open(temporary) &&
                  db.exec(
                      "CREATE TABLE hotkey_table (hotkey_code TEXT PRIMARY KEY NOT NULL, "
                      "hotkey_name TEXT NOT NULL, hotkey_target TEXT NOT NULL)") &&
                  db.exec("BEGIN") && db.insert(rows) && db.exec("COMMIT") && db.close();
        if (!ok) {
            std::string message = temporary + ": " + db.error();
            db.close();
            pf::files::remove(temporary);
            return fail(message);
        }
    }
    // Shipped in the bundle: readable by whoever runs the client, whatever the build's umask.
    ::chmod(temporary.c_str(), 0644);
    if (std::rename(temporary.c_str(), outPath.c_str()) != 0) {
        std::string message = outPath + ": cannot replace: " + std::strerror(errno);
        pf::files::remove(temporary);
        return fail(message);
    }
    return 0;
}
