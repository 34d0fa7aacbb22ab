// The real platform objects behind CommandEnv on this system. Call on the GTK
// main thread after gtk_init (the dialogs remember that thread as theirs).
#pragma once

#include <memory>

#include "platform/app_data_dir.h"
#include "platform/credential_store.h"
#include "platform/file_dialogs.h"
#include "platform/url_launcher.h"

namespace stallwise::platform {

struct PlatformServices {
    std::unique_ptr<AppDataDir> app_data;
    std::unique_ptr<CredentialStore> credentials;
    std::unique_ptr<FileDialogs> dialogs;
    std::unique_ptr<UrlLauncher> launcher;
};

PlatformServices make_platform_services();

}  // namespace stallwise::platform
