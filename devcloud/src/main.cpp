// devcloud: the local HTTPS stand-in for the cloud service (dev runs and tests).
#include <csignal>
#include <cstdio>
#include <thread>

#include "auth.h"
#include "options.h"
#include "seed.h"
#include "server.h"

int main(int argc, char** argv) {
    using namespace devcloud;
    const auto options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::fprintf(stderr,
                     "devcloud: %s\nusage: devcloud --db FILE --listen HOST:PORT --cert FILE --key FILE "
                     "[--seed FILE] [--test-controls] [--public-url URL]\n",
                     options.error().c_str());
        return 2;
    }

    // Stop cleanly on SIGINT/SIGTERM: the signals are taken by a waiting thread
    // rather than a handler, so stopping the server runs in normal context.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        Store store(options->db);
        if (!options->seed.empty()) {
            const auto created = apply_seed_file(store, options->seed, kDefaultPasswordIterations);
            if (!created) {
                std::fprintf(stderr, "devcloud: seed: %s\n", created.error().c_str());
                return 1;
            }
        }
        Server server(store, ServerConfig{options->cert, options->key, options->public_url, options->test_controls});
        if (!server.valid()) {
            std::fprintf(stderr, "devcloud: cannot load the certificate %s or key %s\n", options->cert.c_str(),
                         options->key.c_str());
            return 1;
        }
        if (server.bind(options->host, options->port) < 0) {
            std::fprintf(stderr, "devcloud: cannot listen on %s:%d\n", options->host.c_str(), options->port);
            return 1;
        }
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&signals, &signal);
            server.stop();
        });
        std::fprintf(stderr, "devcloud: listening on https://%s:%d%s\n", options->host.c_str(), options->port,
                     options->test_controls ? " (test controls on)" : "");
        const bool ok = server.listen();
        // listen() also ends if the socket fails; wake the waiting thread then.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
        return ok ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "devcloud: %s\n", error.what());
        return 1;
    }
}
