#include "app/runner.h"

#include <memory>

#include "shell/form.h"

int RunKravolt(int, char**) {
    auto form = std::make_unique<TForm1>();
    bool done = true;
    form->AppIdle(done);
    form->FormClose();
    return 0;
}
