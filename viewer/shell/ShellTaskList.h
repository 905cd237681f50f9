// The task list type the shell builds and writes to.
#pragma once

#include "TaskList.h"

using CShellTaskList = CTaskList;
