// How an outside service reports the end of an asynchronous request: cancelled, failed with its
// errors, or completed. The local stand-ins of the services build these; the services manager
// reads them.
#pragma once

#include <string>
#include <vector>

namespace game {

enum class TaskStatus { Running, Canceled, Faulted, Completed };

struct TaskError {
  // An error of the services platform itself carries the service's error name ("Error.<name>: ").
  bool platformError = false;
  std::string name;
  std::string message;
};

struct ServiceTask {
  TaskStatus status = TaskStatus::Completed;
  std::vector<TaskError> errors;  // inner errors of a faulted task
};

}  // namespace game
