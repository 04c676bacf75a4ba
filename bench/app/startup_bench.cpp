// Start-up benchmark: runs the client's start-up probe and a bare Qt Widgets window alternately, each
// in a fresh process, and reports the time from process start to the first painted window and the
// peak resident memory, with the client's figures as a ratio to the bare window's (the floor).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Sample
{
    double milliseconds;
    long peakKilobytes;
};

// Starts `probe` with `args`, waits for its "painted" line and its exit.
Sample runOnce(const std::string& probe, const std::vector<std::string>& args)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv{const_cast<char*>(probe.c_str())};
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(probe.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    double elapsed = -1;
    char buffer[256];
    ssize_t count;
    while ((count = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, size_t(count));
        if (elapsed < 0 && output.find("painted") != std::string::npos)
            elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (elapsed < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not paint (status %d)\n", probe.c_str(), status);
        std::exit(1);
    }
    return {elapsed, usage.ru_maxrss};
}

template <class T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROBE [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string probe = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    // Reproducible conditions: no display needed, and preferences in a throwaway folder (no stored
    // session, so the client opens on its sign-in screen).
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char config[] = "/tmp/velorine-bench.XXXXXX";
    if (!mkdtemp(config)) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", config, 1);

    runOnce(probe, {"--plain"}); // warm the file cache for both
    runOnce(probe, {});
    std::vector<double> plainMs, clientMs;
    std::vector<long> plainKb, clientKb;
    for (int i = 0; i < runs; ++i) {
        const Sample plain = runOnce(probe, {"--plain"});
        const Sample client = runOnce(probe, {});
        plainMs.push_back(plain.milliseconds);
        plainKb.push_back(plain.peakKilobytes);
        clientMs.push_back(client.milliseconds);
        clientKb.push_back(client.peakKilobytes);
    }
    const double floorMs = median(plainMs), velorineMs = median(clientMs);
    const long floorKb = median(plainKb), velorineKb = median(clientKb);
    std::printf("Start-up to the first painted window, median of %d runs (QT_QPA_PLATFORM=%s)\n", runs,
                std::getenv("QT_QPA_PLATFORM"));
    std::printf("%-28s %10s %14s\n", "", "time (ms)", "peak RSS (MiB)");
    std::printf("%-28s %10.1f %14.1f\n", "bare Qt Widgets window", floorMs, floorKb / 1024.0);
    std::printf("%-28s %10.1f %14.1f\n", "velorine sign-in window", velorineMs, velorineKb / 1024.0);
    std::printf("%-28s %10.2f %14.2f\n", "ratio to the floor", velorineMs / floorMs,
                double(velorineKb) / floorKb);
    std::filesystem::remove_all(config);
    return 0;
}
