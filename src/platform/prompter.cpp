#include "prompter.h"

void Prompter::showFailure(const Failure &failure)
{
    message(failure.description, QString::number(failure.number), Icon::None, Button::Ok,
            Button::Ok);
}
