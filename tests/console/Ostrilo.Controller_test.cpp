// The routine factory: a slot whose routine is not part of the build raises a text naming the
// routine class, and the window's handler frame logs it like any routine error.
#include "console/Ostrilo.Controller.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

TEST(TOstriloController, UnavailableSlotNamesTheRoutine) {
  const auto factory = TOstriloController::New(QStringLiteral("QUARNELSRV"));
  try {
    factory->PelundraLocalizar();
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Rotina \"TOstriloPelundraLocalizar\" não disponível."));
  }
  EXPECT_THROW(factory->AvisosPelundras(), platform::Error);
  auto* controller = static_cast<TOstriloController*>(factory.get());
  EXPECT_EQ(controller->User(), QStringLiteral("QUARNELSRV"));
  controller->SetUser(QString());
  EXPECT_TRUE(controller->User().isEmpty());
}
