# Deployment values, kept in one place and set at build time (cmake -DLUNVAR_SERVICE_ORIGIN=… ).
# The defaults use the reserved .invalid domain so that a development build cannot reach a real host, except
# the portal address, which is the lawyer portal's root page.
set(LUNVAR_SERVICE_ORIGIN "https://panel.morvena.invalid/" CACHE STRING "The maker's web service origin, ending in /")
set(LUNVAR_UPDATE_HOST_PRIMARY "https://indir.morvena.invalid" CACHE STRING "First update download host")
set(LUNVAR_UPDATE_HOST_SECONDARY "https://indir2.morvena.invalid" CACHE STRING "Second update download host")
# Base64 of a minisign public key; the placeholder's key is all zeros, which verifies nothing.
set(LUNVAR_UPDATE_PUBKEY
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgNEM1NTRFNTY0MTUyMDAwMQpSV1FCQUZKQlZrNVZUQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQQo="
    CACHE STRING "Update signature public key (Base64 of a minisign public key)")
set(LUNVAR_PORTAL_ADDRESS "https://avukat.uyap.gov.tr/" CACHE STRING "The lawyer portal's root page")
set(LUNVAR_CARD_DRIVER_SUPPORT "https://kart-destek.morvena.invalid/" CACHE STRING "Card-driver vendor's support page")
set(LUNVAR_STORE_PRODUCT_ID "9NLUNVAR0000" CACHE STRING "Store product identifier of the Windows edition")
# The shell's own version; a test can build an older or newer shell (-DLUNVAR_VERSION=1.2.176).
set(LUNVAR_VERSION "${PROJECT_VERSION}" CACHE STRING "The shell's version (defaults to the project's)")

# A test build (-DLUNVAR_TEST_HOOK=ON) takes the update feed and key from the environment. Such a build must
# never carry a real key or host: a release is built in a folder of its own, without the hook.
set(_yer_tutucu_anahtar
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgNEM1NTRFNTY0MTUyMDAwMQpSV1FCQUZKQlZrNVZUQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQQo=")
if(LUNVAR_TEST_HOOK)
  if(NOT LUNVAR_UPDATE_PUBKEY STREQUAL _yer_tutucu_anahtar)
    message(FATAL_ERROR "LUNVAR_TEST_HOOK=ON with a real update key (LUNVAR_UPDATE_PUBKEY): a test build reads its "
                        "feed and key from the environment and must never be a release. Configure releases in a "
                        "folder of their own without the test hook.")
  endif()
  foreach(_host LUNVAR_UPDATE_HOST_PRIMARY LUNVAR_UPDATE_HOST_SECONDARY)
    if(NOT ${_host} MATCHES "\\.invalid(:[0-9]+)?/?$")
      message(FATAL_ERROR "LUNVAR_TEST_HOOK=ON with a real update host (${_host}=${${_host}}): a test build must not "
                          "be a release.")
    endif()
  endforeach()
endif()
