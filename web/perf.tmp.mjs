import { serve } from './serve.mjs';
import { launch, phone, temporaryFolder } from './test/browser.mjs';
const { server, url } = await serve({ root: '../build/web/site' });
const browser = await launch(temporaryFolder('perf'));
for (let run = 0; run < 3; run++) {
  const page = await browser.newPage();
  await page.emulate(phone);
  await page.evaluateOnNewDocument(() => {
    window.marks = {};
    const t = (n) => (window.marks[n] = Math.round(performance.now()));
    window.shardfitBeforeStart = () => t('beforeStart');
    Object.defineProperty(window, 'Module', { configurable: true, set(v) {
      Object.defineProperty(window, 'Module', { value: v, writable: true });
      v.preRun.unshift(() => t('preRun'));
      v.onRuntimeInitialized = () => t('runtimeInit');
      const orig = v.monitorRunDependencies; v.monitorRunDependencies = (n) => t('deps' + n);
    }});
  });
  page.on('console', m => { if (/Texture|Fonts|took/.test(m.text())) console.log(m.text()); });
  await page.goto(url + '?r=' + run);
  await page.waitForFunction(() => window.shardfit.firstFrameMs !== null, { timeout: 30000 });
  const r = await page.evaluate(() => ({ first: Math.round(shardfit.firstFrameMs), marks, res: performance.getEntriesByType('resource').map(e => [e.name.split('/').pop(), Math.round(e.startTime), Math.round(e.responseEnd)]) }));
  console.log(JSON.stringify(r));
  await page.close();
}
await browser.close(); server.close();
