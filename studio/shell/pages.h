// The nine pages, one class each.
#pragma once

#include "studio/shell/page_end.h"
#include "studio/shell/page_export.h"
#include "studio/shell/page_final.h"
#include "studio/shell/page_mem.h"
#include "studio/shell/page_memtail.h"
#include "studio/shell/page_picture.h"
#include "studio/shell/page_projects.h"
#include "studio/shell/page_scramble.h"
#include "studio/shell/page_select.h"
