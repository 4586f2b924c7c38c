/*
 * runGames cuts the list of games into chunks of indices and keeps up to the wanted number of
 * forked workers busy, each with a pipe back to the parent. A worker plays its chunk in work() and
 * writes one encoded line a game; the parent polls the pipes, decodes whole lines and files each
 * result under its index. When a pipe reaches its end the worker is reaped, and games it left
 * unplayed go back on the queue. inFreshProcess uses the same fork and pipe for a single piece of
 * text.
 */
#include "Runner.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "RunCodec.h"
#include "platform/engine/Log.h"

namespace playbot {

namespace {

using Clock = std::chrono::steady_clock;

// Repeats write() until the whole string is out, because a pipe may take just a part of it in one
// call. An interrupted call is retried; another failure gives false.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The worker: plays its games in order and sends each result as soon as it is known.
[[noreturn]] void work(const std::vector<Game>& games, const std::vector<size_t>& chunk,
                       const RunnerOptions& options, int fd) {
    int status = 0;
    {
        // The inner block ends the session before std::exit, which does not unwind the stack and
        // would skip its destructor.
        PlaySession session(options.assetRoot, options.verbose);
        for (size_t index : chunk) {
            const Game& game = games[index];
            BotOptions bot = options.bot;
            bot.policy = game.policy;
            bot.rescue = game.rescue;
            const RunResult run = playLevel(game.level, game.seed, bot);
            if (options.verbose)
                std::fprintf(
                    stderr, "level %d seed %llu %s%s: %s, %d moves used, %d left, score %d/%d, %lld frames\n",
                    run.level, static_cast<unsigned long long>(run.seed), policyName(run.policy),
                    run.rescue ? "" : " (no rescue)", endName(run.end), run.movesUsed, run.movesLeft,
                    run.score, run.goal, static_cast<long long>(run.frames));
            if (!writeAll(fd, encodeRun(index, run))) {
                status = 3;
                break;
            }
        }
    }
    ::close(fd);
    // A normal exit, so a sanitizer build still runs its leak check on the worker.
    std::exit(status);
}

// The parent's view of one running worker. Results come in chunk order, so chunk[done] is the game
// in play while done is below the chunk's size.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::vector<size_t> chunk;
    size_t done = 0;  // games of the chunk with a result
    // Bytes not yet decoded; a read can end in the middle of a line.
    std::string buffer;
    Clock::time_point lastResult;
    bool killed = false;
};

std::string exitText(int status) {
    if (WIFSIGNALED(status))
        return engine::format("killed by signal %d (%s)", WTERMSIG(status), strsignal(WTERMSIG(status)));
    if (WIFEXITED(status)) return engine::format("exited with status %d", WEXITSTATUS(status));
    return "ended";
}

}  // namespace

RunnerOutput runGames(const std::vector<Game>& games, const RunnerOptions& options) {
    RunnerOutput out;
    out.runs.resize(games.size());
    out.firstOfProcess.resize(games.size());
    std::vector<bool> have(games.size(), false);
    const auto start = Clock::now();

    std::deque<std::vector<size_t>> queue;
    // A size below 1 is taken as 1, since a step of 0 would keep the loop from advancing. Ten
    // games in chunks of 4 give {0..3}, {4..7} and {8, 9}.
    const size_t chunkSize = static_cast<size_t>(options.chunk < 1 ? 1 : options.chunk);
    for (size_t i = 0; i < games.size(); i += chunkSize) {
        std::vector<size_t> chunk;
        for (size_t j = i; j < games.size() && j < i + chunkSize; ++j) chunk.push_back(j);
        queue.push_back(std::move(chunk));
    }

    auto brokenGame = [&](size_t index, const std::string& why) {
        RunResult run;
        run.level = games[index].level;
        run.seed = games[index].seed;
        run.policy = games[index].policy;
        run.rescue = games[index].rescue;
        run.end = RunResult::End::Fault;
        run.fault = why;
        out.runs[index] = run;
        have[index] = true;
    };

    std::vector<Worker> workers;
    const size_t jobs = static_cast<size_t>(options.jobs < 1 ? 1 : options.jobs);
    // Both tests are needed: an ended worker can put the rest of its chunk back on an empty queue.
    while (!queue.empty() || !workers.empty()) {
        while (workers.size() < jobs && !queue.empty()) {
            int fds[2];
            if (::pipe(fds) != 0) {
                std::perror("playtest: pipe");
                std::exit(2);
            }
            // Text still buffered here would be copied into the child and printed a second time
            // when it exits.
            std::fflush(stdout);
            std::fflush(stderr);
            const pid_t pid = ::fork();
            if (pid < 0) {
                std::perror("playtest: fork");
                std::exit(2);
            }
            if (pid == 0) {
                ::close(fds[0]);
                for (const Worker& other : workers) ::close(other.fd);
                work(games, queue.front(), options, fds[1]);
            }
            ::close(fds[1]);
            // With the parent's write end closed, the worker holds the last one, so read() reports
            // the end of the pipe once it exits. Later workers do not inherit it either.
            Worker worker;
            worker.pid = pid;
            worker.fd = fds[0];
            worker.chunk = std::move(queue.front());
            // The clock starts at the fork, so the first game's limit also covers the start of the
            // session.
            worker.lastResult = Clock::now();
            queue.pop_front();
            // After a restart this overwrites the earlier entries: the remaining games now belong
            // to a process that began with the first of them.
            for (size_t index : worker.chunk) out.firstOfProcess[index] = worker.chunk.front();
            workers.push_back(std::move(worker));
            ++out.workers;
        }

        std::vector<pollfd> polls;
        for (const Worker& w : workers) polls.push_back({w.fd, POLLIN, 0});
        // Waits at most a second, so the time limit is checked even when no worker writes.
        if (::poll(polls.data(), polls.size(), 1000) < 0 && errno != EINTR) {
            std::perror("playtest: poll");
            std::exit(2);
        }
        const auto now = Clock::now();
        // Goes from the back, so erasing worker k leaves the lower indices matched with their
        // entries in polls.
        for (size_t k = workers.size(); k-- > 0;) {
            Worker& w = workers[k];
            bool ended = false;
            if (polls[k].revents & (POLLIN | POLLHUP | POLLERR)) {
                char data[65536];
                // The end shows as 0 after the data left in the pipe has been read, so results
                // sent just before a crash still count.
                const ssize_t n = ::read(w.fd, data, sizeof data);
                if (n > 0)
                    w.buffer.append(data, static_cast<size_t>(n));
                else if (n == 0 || errno != EINTR)
                    ended = true;
            }
            for (size_t newline; (newline = w.buffer.find('\n')) != std::string::npos;) {
                const auto decoded = decodeRun(w.buffer.substr(0, newline));
                w.buffer.erase(0, newline + 1);
                // A line that does not decode, or whose index lies outside the list, is dropped
                // and does not advance done.
                if (!decoded || decoded->first >= games.size()) continue;
                out.runs[decoded->first] = decoded->second;
                have[decoded->first] = true;
                ++w.done;
                w.lastResult = now;
            }
            if (!ended && !w.killed && options.gameTimeoutSeconds > 0 &&
                now - w.lastResult > std::chrono::seconds(options.gameTimeoutSeconds)) {
                ::kill(w.pid, SIGKILL);
                // Prevents a second kill and picks the fault text. The worker is reaped in a later
                // round, when its pipe reports the end.
                w.killed = true;
            }
            if (!ended) continue;

            int status = 0;
            while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
            ::close(w.fd);
            // The first game without a result takes the blame, and the rest goes to the front of
            // the queue. With chunk {8..15} and 3 results, game 11 becomes a fault and {12..15}
            // starts in a new worker.
            if (w.done < w.chunk.size()) {
                const size_t index = w.chunk[w.done];
                brokenGame(index, w.killed ? engine::format("no result within %d s: the worker was stopped",
                                                            options.gameTimeoutSeconds)
                                           : "the worker " + exitText(status) + " during this game");
                if (w.done + 1 < w.chunk.size())
                    queue.emplace_front(w.chunk.begin() + static_cast<std::ptrdiff_t>(w.done + 1),
                                        w.chunk.end());
            } else if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
                // Every game finished, yet the process failed on its way out (a sanitizer's
                // leak report, a crash in teardown): charge it to the last game it played.
                RunResult& last = out.runs[w.chunk.back()];
                // An ending that already counts as broken is kept; the exit text is then added to
                // its fault.
                if (!isBroken(last.end)) last.end = RunResult::End::Fault;
                last.fault += (last.fault.empty() ? "" : "; ") + std::string("the worker ") +
                              exitText(status) + " after its last game";
            }
            workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }

    for (size_t i = 0; i < games.size(); ++i)
        if (!have[i]) brokenGame(i, "no result came back");
    out.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    // RUSAGE_CHILDREN counts children that have been waited for, so it is read after the loop has
    // reaped the workers.
    rusage usage{};
    if (::getrusage(RUSAGE_CHILDREN, &usage) == 0)
        out.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return out;
}

}  // namespace playbot

namespace playbot {

std::string inFreshProcess(const std::function<std::string()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        const bool sent = writeAll(fds[1], work());
        ::close(fds[1]);
        std::exit(sent ? 0 : 3);
    }
    ::close(fds[1]);
    std::string text;
    char data[65536];
    // Reads to the end before waitpid: a child with more text than the pipe holds would block in
    // write() and never exit.
    for (;;) {
        const ssize_t n = ::read(fds[0], data, sizeof data);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(data, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Text from a child that failed or was killed may be cut short, so it is dropped whole.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

}  // namespace playbot
