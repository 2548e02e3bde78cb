// Resource ids shared by t638.rc and the view.
#pragma once

#define IDI_T638 1
