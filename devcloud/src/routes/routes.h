/*
 * Declares the route entry, the table accessor and one handler per endpoint, all with the same
 * signature. A handler returns a Reply to be sent, or nullopt after writing the response itself,
 * as the logo file handler does.
 */
#pragma once
// The route table and one handler per file.
#include <span>
#include <string_view>

#include "context.h"

namespace devcloud {

struct Route {
    std::string_view method;
    std::string_view path;
    Handler handler;
    bool prefix = false;   // `path` is a folder: the handler reads the rest
    bool control = false;  // exists only with --test-controls
};

std::span<const Route> routes();

std::optional<Reply> route_login(Context&, const httplib::Request&, httplib::Response&);
std::optional<Reply> route_sync_push(Context&, const httplib::Request&, httplib::Response&);
std::optional<Reply> route_sync_pull(Context&, const httplib::Request&, httplib::Response&);
std::optional<Reply> route_logout_device(Context&, const httplib::Request&, httplib::Response&);
std::optional<Reply> route_logo_upload(Context&, const httplib::Request&, httplib::Response&);
std::optional<Reply> route_logo_remove(Context&, const httplib::Request&, httplib::Response&);
std::optional<Reply> route_restore_manifest(Context&, const httplib::Request&, httplib::Response&);
std::optional<Reply> route_restore_data(Context&, const httplib::Request&, httplib::Response&);
std::optional<Reply> route_logo_file(Context&, const httplib::Request&, httplib::Response&);
std::optional<Reply> route_control(Context&, const httplib::Request&, httplib::Response&);

}  // namespace devcloud
