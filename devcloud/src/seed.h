#pragma once
// Demo accounts from a seed file: {"vendors":[{email, password, business_name,
// contact_name}]}. Accounts that exist already are left as they are.
#include <string>

#include <tl/expected.hpp>

#include "store.h"

namespace devcloud {

// Returns how many accounts were created, or what is wrong with the file.
tl::expected<int, std::string> apply_seed(Store& store, const json& seed, int password_iterations);
tl::expected<int, std::string> apply_seed_file(Store& store, const std::string& path, int password_iterations);

}  // namespace devcloud
