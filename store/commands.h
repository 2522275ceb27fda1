// SPDX-License-Identifier: GPL-3.0-or-later
// Every store command, for the window and qdl: one include.
#pragma once

#include "store/backup.h"
#include "store/case_commands.h"
#include "store/case_reading.h"
#include "store/case_store.h"
#include "store/category_commands.h"
#include "store/command_result.h"
#include "store/compact.h"
#include "store/delete_all.h"
#include "store/export.h"
#include "store/import.h"
#include "store/legacy_convert.h"
#include "store/open_store.h"
#include "store/restore.h"
#include "store/search.h"
#include "store/store_info.h"
#include "store/store_lookups.h"
#include "store/store_texts.h"
#include "store/work_store.h"
