/*
 * Builds the live platform objects for this system and returns them owned by one struct: the XDG
 * data folder and the libsecret credential store, both keyed by the build identifier, the GTK
 * dialogs and the GIO launcher.
 */
#include "platform/platform_services.h"

#include "config/build_config.h"
#include "platform/credential_store_libsecret.h"
#include "platform/file_dialogs_gtk.h"

namespace stallwise::platform {

PlatformServices make_platform_services() {
    PlatformServices services;
    services.app_data = std::make_unique<XdgAppDataDir>(config::kIdentifier);
    services.credentials = std::make_unique<LibsecretCredentialStore>(config::kIdentifier);
    services.dialogs = std::make_unique<GtkFileDialogs>();
    services.launcher = std::make_unique<GioUrlLauncher>();
    return services;
}

}  // namespace stallwise::platform
