// The codes of the failures the own commands hand the page: one per failure
// cause, each defined once here and named by it everywhere else. The page
// tells failures apart by these texts, so a code's text changes only together
// with the page. The one code from outside is a cloud refusal's own, which
// api_request passes on as it came.
#pragma once

#include <string_view>

namespace stallwise {

struct ErrorCode {
    std::string_view text;
};

namespace error_code {

// The per-user data folder (device_identity, cache_read, cache_write).
inline constexpr ErrorCode app_data_unavailable{"app_data_unavailable"};
inline constexpr ErrorCode app_data_create_failed{"app_data_create_failed"};

// device_identity
inline constexpr ErrorCode device_id_read_failed{"device_id_read_failed"};
inline constexpr ErrorCode device_id_write_failed{"device_id_write_failed"};

// cache_read, cache_write
inline constexpr ErrorCode cache_read_failed{"cache_read_failed"};
inline constexpr ErrorCode cache_invalid{"cache_invalid"};
inline constexpr ErrorCode cache_encode_failed{"cache_encode_failed"};
inline constexpr ErrorCode cache_write_failed{"cache_write_failed"};
inline constexpr ErrorCode cache_replace_failed{"cache_replace_failed"};

// credential_set, credential_get, credential_delete; the session copy.
inline constexpr ErrorCode invalid_session{"invalid_session"};
inline constexpr ErrorCode session_lock_failed{"session_lock_failed"};
inline constexpr ErrorCode credential_store_unavailable{"credential_store_unavailable"};
inline constexpr ErrorCode credential_write_failed{"credential_write_failed"};
inline constexpr ErrorCode credential_read_failed{"credential_read_failed"};
inline constexpr ErrorCode credential_delete_failed{"credential_delete_failed"};

// api_request, branding_logo_upload: the exchange with Stallwise Cloud.
inline constexpr ErrorCode invalid_method{"invalid_method"};
inline constexpr ErrorCode route_not_allowed{"route_not_allowed"};
inline constexpr ErrorCode missing_token{"missing_token"};
inline constexpr ErrorCode network_error{"network_error"};
inline constexpr ErrorCode invalid_cloud_response{"invalid_cloud_response"};
inline constexpr ErrorCode cloud_error{"cloud_error"};

// branding_logo_upload
inline constexpr ErrorCode logo_read_failed{"logo_read_failed"};
inline constexpr ErrorCode logo_too_large{"logo_too_large"};
inline constexpr ErrorCode invalid_logo_type{"invalid_logo_type"};
inline constexpr ErrorCode logo_upload_failed{"logo_upload_failed"};

// export_text_file, export_binary_file
inline constexpr ErrorCode export_failed{"export_failed"};

// open_external_url
inline constexpr ErrorCode invalid_external_url{"invalid_external_url"};
inline constexpr ErrorCode external_url_not_allowed{"external_url_not_allowed"};
inline constexpr ErrorCode external_open_failed{"external_open_failed"};

}  // namespace error_code
}  // namespace stallwise
