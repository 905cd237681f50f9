// The task list type the shell builds and writes to.
#pragma once

#include "TaskListStandIn.h"

using CShellTaskList = CTaskListStandIn;
