// Binding the port: a restart takes it back while the last run's connections
// wait out TIME_WAIT on it, and a second server never shares a port in use.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "server.h"
#include "testing/test_cloud.h"

namespace devcloud::testing {
namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

int tcp_socket(bool reuse_address) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    if (reuse_address) ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    return sock;
}

bool binds(int sock, int port) {
    const auto address = loopback(port);
    return ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

// A loopback listener set up as a server's that ran before this one (with
// SO_REUSEADDR, as devcloud's own and Node's test listeners on the cloud
// port are) takes one connection and closes its end first, so that end
// waits out TIME_WAIT on the listener's port. Returns the port.
int port_left_in_time_wait() {
    const int listener = tcp_socket(true);
    EXPECT_TRUE(binds(listener, 0));
    EXPECT_EQ(::listen(listener, 1), 0);
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);

    const int client = tcp_socket(false);
    EXPECT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    const int accepted = ::accept(listener, nullptr, nullptr);
    EXPECT_GE(accepted, 0);
    char byte = 0;
    ::shutdown(accepted, SHUT_WR);
    EXPECT_EQ(::recv(client, &byte, 1, 0), 0);  // the server's end closed first
    ::close(client);
    // The client's close has reached the server's end: it is in TIME_WAIT now.
    EXPECT_EQ(::recv(accepted, &byte, 1, 0), 0);
    ::close(accepted);
    ::close(listener);
    return port;
}

TEST(Server, BindsAPortItsLastRunLeftInTimeWaitButNeverOneInUse) {
    TestCloud cloud;  // listening; its certificate and store serve the servers below
    const ServerConfig config{(cloud.dir() / "cert.pem").string(), (cloud.dir() / "key.pem").string(), "", false};

    Server second(cloud.store(), config);
    EXPECT_EQ(second.bind("127.0.0.1", cloud.port()), -1) << "a second server shares a port in use";

    const int port = port_left_in_time_wait();
    const int plain = tcp_socket(false);
    EXPECT_FALSE(binds(plain, port)) << "the port is not in TIME_WAIT, so this test proves nothing";
    ::close(plain);

    Server restarted(cloud.store(), config);
    ASSERT_EQ(restarted.bind("127.0.0.1", port), port) << "a port left in TIME_WAIT cannot be bound again";
    std::thread serving([&] { restarted.listen(); });
    restarted.wait_until_ready();
    restarted.stop();
    serving.join();
}

}  // namespace
}  // namespace devcloud::testing
