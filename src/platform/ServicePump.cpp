/*
 * Drains the queue of posted completions once per `OnInput` call.
 */
#include "platform/ServicePump.h"

namespace platform {

ServicePump::ServicePump(MainThreadQueuePtr sharedQueue)
    : queue(sharedQueue ? std::move(sharedQueue) : std::make_shared<MainThreadQueue>()) {}

void ServicePump::OnInput() {
    queue->Drain();
}

}
