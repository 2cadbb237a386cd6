// The ports are interfaces; this file gives the platform module a body.
#include "platform/calendar.h"
#include "platform/desktop_launcher.h"
#include "platform/http_fetcher.h"
#include "platform/reactor.h"
#include "platform/scheduler.h"
#include "platform/ui_thread.h"
#include "platform/user_interface.h"
