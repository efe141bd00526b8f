// PostgresServer.h
// Test helper: a private PostgreSQL server on 127.0.0.1 and a free port, in a temporary
// folder, with one superuser whose password holds "}" and ";". initdb and postgres refuse
// root, so as root they run as the postgres account on a folder it owns. Stopped with
// "pg_ctl stop -m fast" and the folder removed when the object goes; a test may restart it.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dorvbase/platform/platform.h"
#include "support/FileNodes.h"

class PostgresServer {
public:
    static constexpr const char* kUser = "velt";
    static constexpr const char* kPassword = "se}cr;et{ pw";

    PostgresServer() = default;
    ~PostgresServer() { Stop(); }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Makes the cluster and starts the server. False with Problem() telling why; Missing()
    // is then true when the server binaries are not installed at all.
    bool Start() {
        const std::filesystem::path bin = FindBinaries();
        if (bin.empty()) {
            missing_ = true;
            problem_ = "no PostgreSQL server: no initdb under /usr/lib/postgresql/*/bin";
            return false;
        }
        std::random_device random;
        folder_ =
            std::filesystem::temp_directory_path() / ("velmora_pg_" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        const std::filesystem::path passwordFile = folder_ / "pw";
        std::ofstream(passwordFile) << kPassword << "\n";
        if (IsRoot()) {
            asPostgres_ = {"runuser", "-u", "postgres", "--"};
            std::string output;
            Run({"chown", "-R", "postgres", folder_.string()}, output);
        }
        // 1. The cluster.
        const std::filesystem::path data = folder_ / "data";
        std::string output;
        Run(AsPostgres({(bin / "initdb").string(), "-D", data.string(), "-U", kUser,
                        "--auth=scram-sha-256", "--pwfile=" + passwordFile.string(), "-N", "-E",
                        "UTF8", "--locale=C"}),
            output);
        if (!std::filesystem::exists(data / "PG_VERSION")) {
            problem_ = "initdb failed: " + output;
            return false;
        }
        // 2. The server, on a port nobody else holds: a taken port makes postgres end at
        //    once, so another is tried.
        for (int attempt = 0; attempt < 5 && !started_; ++attempt) {
            port_ = 20000 + static_cast<int>(random() % 40000);
            Run(AsPostgres({(bin / "pg_ctl").string(), "-D", data.string(), "-l",
                            (folder_ / "log").string(), "-w", "-t", "30", "-o",
                            "-c listen_addresses=127.0.0.1 -c fsync=off -p " +
                                std::to_string(port_) + " -k " + folder_.string(),
                            "start"}),
                output);
            started_ = std::filesystem::exists(data / "postmaster.pid");
        }
        if (!started_) problem_ = "the server did not start: " + output;
        pgCtl_ = (bin / "pg_ctl").string();
        return started_;
    }

    // Stops a started server and removes the folder; harmless twice.
    void Stop() {
        if (started_) {
            std::string output;
            Run(AsPostgres({pgCtl_, "-D", (folder_ / "data").string(), "-m", "fast", "-w", "stop"}),
                output);
            started_ = false;
        }
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
            folder_.clear();
        }
    }

    // Restarts a started server ("pg_ctl restart -m fast"): every open session is closed.
    // False when the server is not running afterwards.
    bool Restart() {
        if (!started_) return false;
        std::string output;
        Run(AsPostgres({pgCtl_, "-D", (folder_ / "data").string(), "-l", (folder_ / "log").string(),
                        "-m", "fast", "-w", "-t", "30", "restart"}),
            output);
        return std::filesystem::exists(folder_ / "data" / "postmaster.pid");
    }

    int Port() const { return port_; }
    bool Missing() const { return missing_; }
    const std::string& Problem() const { return problem_; }

private:
    // The bin folder of the newest installed version, empty when there is none.
    static std::filesystem::path FindBinaries() {
        std::filesystem::path best;
        int bestVersion = -1;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
            const std::filesystem::path bin = entry.path() / "bin";
            const int version = std::atoi(entry.path().filename().c_str());
            if (version > bestVersion && std::filesystem::exists(bin / "initdb") &&
                std::filesystem::exists(bin / "pg_ctl")) {
                best = bin;
                bestVersion = version;
            }
        }
        return best;
    }

    std::vector<std::string> AsPostgres(std::vector<std::string> args) const {
        args.insert(args.begin(), asPostgres_.begin(), asPostgres_.end());
        return args;
    }

    // Runs the program (no shell) with an empty input, waits for it to end and collects
    // what it wrote. Its exit code is not seen: callers check what it left behind.
    static void Run(const std::vector<std::string>& args, std::string& output) {
        namespace platform = dorvbase::platform;
        output.clear();
        int inRead = -1, inWrite = -1, outRead = -1, outWrite = -1;
        if (!platform::MakePipe(inRead, inWrite)) return;
        if (!platform::MakePipe(outRead, outWrite)) {
            platform::CloseFd(inRead);
            platform::CloseFd(inWrite);
            return;
        }
        int pid = -1;
        const int rc = platform::SpawnChild(args, "", inRead, outWrite, pid);
        platform::CloseFd(inRead);
        platform::CloseFd(inWrite);
        platform::CloseFd(outWrite);
        if (rc == 0) {
            char buffer[4096];
            for (;;) {
                if (platform::WaitReadable(outRead, 60000) != platform::WaitResult::Ready) break;
                const std::int64_t n = platform::ReadSome(outRead, buffer, sizeof buffer);
                if (n <= 0) break;
                output.append(buffer, static_cast<std::size_t>(n));
            }
            platform::ReapChild(pid);
        } else {
            output = args[0] + ": cannot start";
        }
        platform::CloseFd(outRead);
    }

    std::filesystem::path folder_;         // everything of the server; empty once removed
    std::vector<std::string> asPostgres_;  // the prefix that runs a program as postgres
    std::string pgCtl_;
    int port_ = 0;
    bool started_ = false;
    bool missing_ = false;
    std::string problem_;
};
