// libcdio's functions as the CD player calls them, from libcdio, libcdio_cdda and libcdio_paranoia opened
// at the first use of a CD (runtime_library.h). For the platform layer's CD code.
#pragma once

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include "platform/runtime_library.h"

namespace platform {

#define MORV_CDIO_FUNCTIONS(X)                                                                                \
  X(cdio_cddap_close_no_free_cdio) X(cdio_cddap_identify_cdio) X(cdio_cddap_open) X(cdio_destroy)             \
  X(cdio_free_device_list) X(cdio_get_cdtext) X(cdio_get_devices) X(cdio_get_first_track_num)                 \
  X(cdio_get_num_tracks) X(cdio_get_track_format) X(cdio_get_track_lsn) X(cdio_get_track_sec_count)           \
  X(cdio_open) X(cdio_paranoia_free) X(cdio_paranoia_init) X(cdio_paranoia_modeset) X(cdio_paranoia_read)     \
  X(cdio_paranoia_seek) X(cdio_read_data_sectors) X(cdtext_get_const) X(cdio_loglevel_default)

// The functions, and the address of the library's log level (a variable).
struct CdioFunctions {
  MORV_CDIO_FUNCTIONS(MORV_RUNTIME_MEMBER)
};

// The functions, the libraries opened (and their log kept to errors) at the first call; null when they
// cannot be opened or lack a name, which is said once. Any thread; the functions stay valid to the end.
const CdioFunctions* Cdio();

}  // namespace platform
